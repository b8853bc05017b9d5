/*
 * Checks how framework exceptions are thrown, caught and described, and how run-time class data
 * answers questions about types. Exceptions travel as pointers, so a handler catches a pointer
 * type and calls Delete when done. The shared memory exception and the mapping from system errors
 * to causes have their own cases.
 */
#include "afx.h"
#include <catch2/catch.hpp>

TEST_CASE("framework exceptions are thrown as pointers and deleted by the catcher")
{
    try {
        AfxThrowArchiveException(CArchiveException::badClass, "layers.zvm");
    } catch (CException* e) {
        REQUIRE(e->IsKindOf(RUNTIME_CLASS(CArchiveException)));
        // The cast is sound only because the REQUIRE above has confirmed the class.
        CArchiveException* ae = (CArchiveException*)e;
        CHECK(ae->m_cause == CArchiveException::badClass);
        CHECK(ae->m_strFileName == "layers.zvm");
        // Ten bytes hold nine characters and the terminator, so a longer message must come back
        // cut, yet still terminated.
        char text[10];
        CHECK(e->GetErrorMessage(text, sizeof text));
        CHECK(strlen(text) == 9); // cut to the buffer
        e->Delete();
    }

    try {
        AfxThrowFileException(CFileException::diskFull, ERROR_DISK_FULL);
    } catch (CFileException* e) {
        CHECK(e->m_cause == CFileException::diskFull);
        CHECK(e->m_lOsError == ERROR_DISK_FULL);
        e->Delete();
    }

    CHECK_THROWS_AS(AfxThrowUserException(), CUserException*);
    CHECK_THROWS_AS(AfxThrowResourceException(), CResourceException*);
    CHECK_THROWS_AS(AfxThrowNotSupportedException(), CNotSupportedException*);
}

TEST_CASE("the memory exception is a static object that survives Delete")
{
    CMemoryException* first = nullptr;
    for (int i = 0; i < 2; ++i) {
        try {
            AfxThrowMemoryException();
        } catch (CException* e) {
            CHECK(e->IsKindOf(RUNTIME_CLASS(CMemoryException)));
            // The first round stores the pointer. The second throws after Delete has been called
            // on it and must deliver the same object.
            if (first == nullptr)
                first = (CMemoryException*)e;
            CHECK(e == first);
            e->Delete();
        }
    }
}

TEST_CASE("Win32 errors map to file exception causes")
{
    struct Case { DWORD error; int cause; };
    // GENERATE runs the test case once per row, so a wrong mapping does not hide the rows after
    // it.
    Case c = GENERATE(values<Case>({
        { ERROR_FILE_NOT_FOUND, CFileException::fileNotFound },
        { ERROR_PATH_NOT_FOUND, CFileException::badPath },
        { ERROR_ACCESS_DENIED, CFileException::accessDenied },
        { ERROR_SHARING_VIOLATION, CFileException::sharingViolation },
        { ERROR_DISK_FULL, CFileException::diskFull },
        { ERROR_HANDLE_EOF, CFileException::endOfFile },
        { ERROR_INVALID_FUNCTION, CFileException::generic },
    }));
    CHECK(CFileException::OsErrorToException((LONG)c.error) == c.cause);
}

TEST_CASE("run-time classes answer kind, creation and lookup by name")
{
    CMemFile file;
    CHECK(file.IsKindOf(RUNTIME_CLASS(CFile)));
    CHECK(file.IsKindOf(RUNTIME_CLASS(CObject)));
    CHECK_FALSE(file.IsKindOf(RUNTIME_CLASS(CArchiveException)));
    CHECK(strcmp(file.GetRuntimeClass()->m_lpszClassName, "CMemFile") == 0);
    CHECK(RUNTIME_CLASS(CMemFile)->m_pBaseClass == RUNTIME_CLASS(CFile));
    CHECK(RUNTIME_CLASS(CMemFile)->m_nObjectSize == (int)sizeof(CMemFile));
    CHECK_FALSE(file.IsSerializable());

    CHECK(CRuntimeClass::FromName("CObList") == RUNTIME_CLASS(CObList));
    CHECK(CRuntimeClass::FromName("NoSuchClass") == nullptr);
    // The caller owns the created object, hence the delete below.
    CObject* p = RUNTIME_CLASS(CObList)->CreateObject();
    REQUIRE(p != nullptr);
    CHECK(p->IsSerializable());
    delete p;
    // CFile has run-time class data but no dynamic creation, so the result is null and not an
    // exception.
    CHECK(RUNTIME_CLASS(CFile)->CreateObject() == nullptr);
}
