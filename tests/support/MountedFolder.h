// Folders that refuse a save as a user's disk does: a small tmpfs that fills up, which can be made
// read-only once its files are in (a folder's mode bits do not stop root). Mounting needs root:
// without it Made() is false and the test says so and passes over the case.
#pragma once
#include <windows.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

class MountedFolder
{
public:
    // A tmpfs of the size under /tmp, named after the test and the process.
    MountedFolder(const char* name, size_t bytes)
    {
        char where[256];
        snprintf(where, sizeof where, "/tmp/orrelin_%s_%d", name, (int)getpid());
        m_unix = where;
        mkdir(where, 0777);
        char options[64];
        snprintf(options, sizeof options, "size=%zu", bytes);
        m_mounted = mount("tmpfs", where, "tmpfs", 0, options) == 0;
        m_path = "Z:" + m_unix + "\\";
        for (char& c : m_path)
            if (c == '/')
                c = '\\';
    }
    ~MountedFolder()
    {
        if (m_mounted)
            umount2(m_unix.c_str(), MNT_DETACH);
        rmdir(m_unix.c_str());
    }
    MountedFolder(const MountedFolder&) = delete;
    MountedFolder& operator=(const MountedFolder&) = delete;

    bool Made() const { return m_mounted; }
    // The Win32 path of a file in it, and the Unix one (for the independent readers).
    std::string File(const std::string& name) const { return m_path + name; }
    std::string UnixFile(const std::string& name) const { return m_unix + "/" + name; }
    // From now on nothing can be written in it.
    bool MakeReadOnly() { return m_mounted && mount(NULL, m_unix.c_str(), NULL, MS_REMOUNT | MS_RDONLY, NULL) == 0; }
    // The names of the files in it.
    std::string Listing() const
    {
        std::string names;
        WIN32_FIND_DATAA found;
        HANDLE find = FindFirstFileA((m_path + "*").c_str(), &found);
        if (find == INVALID_HANDLE_VALUE)
            return names;
        do
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                names += std::string(found.cFileName) + " ";
        while (FindNextFileA(find, &found));
        FindClose(find);
        return names;
    }

private:
    std::string m_unix, m_path;
    bool m_mounted;
};

// The two ways a folder refuses a save (it fills up, or it is read-only) and how the message the
// user sees starts the cause, just before the file's name.
struct RefusingFolder {
    const char* what;
    bool readOnly;
    const char* cause;
};
const RefusingFolder kRefusingFolders[] = {
    { "a full disk", false, "The disk is full; " },
    { "a read-only folder", true, "Access to " },
};
