// The safe save every save path goes through: the leftovers of an interrupted save of the same
// target go, a set of files is replaced all or nothing, and a file held open elsewhere is named
// as in use.
#include "afx.h"
#include "afxsafesave.h"
#include "tests/support/FileText.h"
#include <catch2/catch.hpp>

#include <set>
#include <string>

namespace {

// A fresh folder under the temporary directory, emptied and removed with the object, so that
// Names() lists just what a test and the saves in it have made.
struct Folder
{
    std::string path;
    Folder()
    {
        char dir[MAX_PATH], name[MAX_PATH];
        GetTempPathA(sizeof dir, dir);
        GetTempFileNameA(dir, "sfs", 0, name);
        // GetTempFileNameA creates an empty file to reserve the name. It has to go before a
        // directory can take that name.
        DeleteFileA(name);
        CreateDirectoryA(name, NULL);
        path = std::string(name) + "\\";
    }
    ~Folder()
    {
        // Names() returns a finished set, so deleting does not disturb a search still running.
        // RemoveDirectoryA below works only on an empty folder.
        for (const std::string& name : Names())
            DeleteFileA((path + name).c_str());
        RemoveDirectoryA(path.c_str());
    }
    // Subfolders, and with them the entries "." and "..", are left out. A set makes comparisons
    // independent of the order in which the file system lists the names.
    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        WIN32_FIND_DATAA found;
        HANDLE find = FindFirstFileA((path + "*").c_str(), &found);
        if (find == INVALID_HANDLE_VALUE)
            return names;
        do
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                names.insert(found.cFileName);
        while (FindNextFileA(find, &found));
        FindClose(find);
        return names;
    }
};

std::string NameOf(const std::string& path)
{
    // Without a backslash find_last_of gives npos, and adding 1 wraps to 0, so the whole text is
    // returned.
    return path.substr(path.find_last_of('\\') + 1);
}

} // namespace

TEST_CASE("A save removes what interrupted saves of the same target left, and nothing else", "[safesave]")
{
    Folder folder;
    const std::string target = folder.path + "plan.zvm";
    REQUIRE(WriteWholeFile(target, "old"));
    std::string first;
    {
        CSafeSave save("ZVS");
        REQUIRE(save.AddFile(target.c_str(), first));
        // The temporary name begins with the prefix given to CSafeSave and ends with the target's
        // own extension.
        CHECK(NameOf(first).compare(0, 3, "ZVS") == 0);
        CHECK(NameOf(first).substr(NameOf(first).size() - 4) == ".zvm");
    } // not committed: the temporary file goes
    CHECK(folder.Names() == std::set<std::string>{ "plan.zvm" });

    // What interrupted saves of plan.zvm left (its temporary names with other numbers, a member
    // moved aside), and files that are no leftovers of it.
    const std::string stem = first.substr(0, first.size() - 8); // without "0000.zvm"
    // Neither name belongs to a save of plan.zvm: one is another document, the other merely begins
    // with the same prefix.
    const std::string others[] = { folder.path + "other.zvm", folder.path + "ZVS.tmp" };
    for (const std::string& left : { stem + "0001.zvm", stem + "0007.zvm", stem + "0002.zvm.old" })
        REQUIRE(WriteWholeFile(left, "left"));
    for (const std::string& other : others)
        REQUIRE(WriteWholeFile(other, "keep"));
    CSafeSave other("ZVS");
    std::string otherTemporary;
    // This save stays open across the commit below. Its temporary file has the same prefix, so it
    // survives only if leftovers are chosen by target as well.
    REQUIRE(other.AddFile(others[0].c_str(), otherTemporary)); // another target's save under way

    CSafeSave save("ZVS");
    std::string temporary;
    REQUIRE(save.AddFile(target.c_str(), temporary));
    REQUIRE(WriteWholeFile(temporary, "new"));
    REQUIRE(save.Commit());
    CHECK(ReadText(target) == "new");
    // The other save's temporary file is listed although the test never wrote it: AddFile creates
    // the file at once, which reserves its name.
    CHECK(folder.Names() == std::set<std::string>{ "plan.zvm", "other.zvm", "ZVS.tmp", NameOf(otherTemporary) });
}

TEST_CASE("A set of files is replaced all or nothing", "[safesave]")
{
    Folder folder;
    const std::string stem = folder.path + "roads";
    const std::vector<std::string> extensions = { ".shp", ".shx", ".dbf", ".prj" };
    for (const std::string& extension : extensions)
        REQUIRE(WriteWholeFile(stem + extension, "old" + extension));

    auto saveNewSet = [&](CSafeSave& save) {
        std::string temporary;
        // AddSet returns one path without an extension; each member is written to that path with
        // its own extension added.
        REQUIRE(save.AddSet(stem.c_str(), extensions, temporary));
        // No .prj this time.
        for (const char* extension : { ".shp", ".shx", ".dbf" })
            REQUIRE(WriteWholeFile(temporary + extension, std::string("new") + extension));
    };
    SECTION("a member held open by another program: every old member stays, the cause named")
    {
        // Sharing for reading only keeps others from renaming or deleting the file while the
        // handle is open. The .dbf is third in the list, so a commit working in list order has to
        // put .shp and .shx back when it fails here.
        HANDLE held = CreateFileA((stem + ".dbf").c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
        REQUIRE(held != INVALID_HANDLE_VALUE);
        CSafeSave save("ZVX");
        saveNewSet(save);
        CHECK_FALSE(save.Commit());
        CHECK(save.GetError() == ERROR_SHARING_VIOLATION);
        CHECK(save.GetErrorPath() == stem + ".dbf");
        // Closed before the folder is cleaned up, since the open handle would keep roads.dbf from
        // being deleted.
        CloseHandle(held);
        for (const std::string& extension : extensions)
            CHECK(ReadText(stem + extension) == "old" + extension);
        save.Discard();
        // The four old members remain; the new files of the failed commit are gone after Discard.
        CHECK(folder.Names().size() == 4);
    }
    SECTION("all put in place; an old member without a new one goes")
    {
        CSafeSave save("ZVX");
        saveNewSet(save);
        REQUIRE(save.Commit());
        for (const char* extension : { ".shp", ".shx", ".dbf" })
            CHECK(ReadText(stem + extension) == std::string("new") + extension);
        // The .prj was named in AddSet but no new one was written, so the old one is removed and
        // cannot stay behind beside data it does not describe.
        CHECK(folder.Names() == std::set<std::string>{ "roads.shp", "roads.shx", "roads.dbf" });
    }
}
