// CReplacedFile: the file a save is about to replace, held open across the rename so that the
// rename does not wait while the file system gives back the old file's blocks and pages. After
// the replacement a thread of low priority lets go of it, which frees it.
#pragma once
#include <windows.h>

class CReplacedFile
{
public:
    // Waits for the release of the file replaced before, then holds the file at lpszPathName,
    // if there is one.
    explicit CReplacedFile(LPCSTR lpszPathName);
    // Lets go of the old file at once unless ReleaseLater handed it to the thread.
    ~CReplacedFile();
    CReplacedFile(const CReplacedFile&) = delete;
    CReplacedFile& operator=(const CReplacedFile&) = delete;

    // Called once the new file took the path: the old one is let go on the release thread.
    void ReleaseLater();
    // Waits until the old file handed to the release thread is let go.
    static void WaitForRelease();

private:
    int m_fd; // the old file, -1 when there is none
};
