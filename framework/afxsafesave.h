// CSafeSave: a save that replaces its target files whole, or leaves them byte for byte as they
// were. Each new file is written under a temporary name beside its target; Commit puts them in
// place: one file by one rename over the old one, several (a shapefile set) by moving the old
// files aside, the new ones in and the old ones back when any step fails.
//
// A temporary name is the kind's prefix ("ZVS" maps, "ZVW" worksheets, "ZVX" exports), a key
// of the target's name and a number, with the target's extension: "ZVW1F2E3D4C-0000.dbf". A save
// first removes what an interrupted save of the same target left.
//
// Plain Win32 without the framework's classes: the filter libraries build it in too.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

class CSafeSave
{
public:
    explicit CSafeSave(LPCSTR lpszPrefix);
    // What was not committed is removed.
    ~CSafeSave();
    CSafeSave(const CSafeSave&) = delete;
    CSafeSave& operator=(const CSafeSave&) = delete;

    // The temporary path for a target, made as an empty file; FALSE with the error.
    BOOL AddFile(LPCSTR lpszTarget, std::string& temporary);
    // A set of files, the target stem with each extension (the first is made as an empty file):
    // the temporary stem; FALSE with the error.
    BOOL AddSet(LPCSTR lpszTargetStem, const std::vector<std::string>& extensions, std::string& temporaryStem);
    // Every written temporary file takes the place of its target, and a target whose file was
    // not written (an old .prj beside a set without one) goes; all of it or none. FALSE with
    // the error.
    BOOL Commit();
    // Removes the temporary files.
    void Discard();

    // The system's error code of the last failure and the user's file it concerns. A target
    // held open by another program gives ERROR_SHARING_VIOLATION.
    DWORD GetError() const { return m_dwError; }
    const std::string& GetErrorPath() const { return m_errorPath; }

private:
    struct Member
    {
        std::string target, temporary, aside;
    };
    BOOL Fail(DWORD dwError, const std::string& path);
    BOOL CommitOne(const Member& member);

    std::string m_prefix;
    std::vector<Member> m_members;
    DWORD m_dwError;
    std::string m_errorPath;
};
