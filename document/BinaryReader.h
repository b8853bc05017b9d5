// Raw little-endian reader over an open CFile, for map files of earlier program versions.
#pragma once
#include <afx.h>

class CBinaryReader
{
public:
    // The file is borrowed and never closed. The two trailing arguments are not used.
    // A NULL file is an internal error (thrown).
    CBinaryReader(CFile* pFile, DWORD dwReserved, WORD wReserved);
    virtual ~CBinaryReader();

    void SetPath(const char* path) { m_strPath = path; }
    CString& GetPath() { return m_strPath; }
    // The version of the file being read, set by the reader of its header.
    void SetFileVersion(WORD version) { m_wFileVersion = version; }
    WORD GetFileVersion() const { return m_wFileVersion; }

    // Exactly nCount bytes, or CFileException endOfFile.
    void Read(void* pBuffer, UINT nCount);
    // The new position; -1 without a file.
    LONG Seek(LONG lOffset, UINT nFrom);

    void ReadByte(BYTE& value) { Read(&value, 1); }
    void ReadShort(short& value) { Read(&value, 2); }
    void ReadWord(WORD& value) { Read(&value, 2); }
    void ReadLong(LONG& value) { Read(&value, 4); }
    void ReadDword(DWORD& value) { Read(&value, 4); }
    void ReadFloat(float& value) { Read(&value, 4); }

private:
    CFile* m_pFile;
    CString m_strPath;
    WORD m_wFileVersion = 0;

    CBinaryReader(const CBinaryReader&) = delete;
    CBinaryReader& operator=(const CBinaryReader&) = delete;
};
