// Reading and writing the program's shell file associations.
#include "FileAssociations.h"

const char MAP_FILE_TYPE[] = "Orrelin.Map";

namespace {

const char kUserClasses[] = "Software\\Classes\\";

void SetUserClassValue(const CString& key, const CString& value)
{
    HKEY h;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kUserClasses + key, 0, NULL, 0, KEY_WRITE, NULL, &h, NULL) != ERROR_SUCCESS)
        return;
    // The NULL name writes the key's default value. The size of a REG_SZ includes its terminating
    // zero: "Orrelin.Map" is stored as 12 bytes.
    RegSetValueExA(h, NULL, 0, REG_SZ, (const BYTE*)(LPCSTR)value, (DWORD)value.GetLength() + 1);
    RegCloseKey(h);
}

BOOL ReadDefaultValue(HKEY root, const CString& key, char* value, DWORD size)
{
    HKEY h;
    if (RegOpenKeyExA(root, key, 0, KEY_READ, &h) != ERROR_SUCCESS)
        return FALSE;
    // One byte is held back because a stored string may lack its terminating zero. A value too
    // long for the rest makes the query fail and counts as not read.
    DWORD type = 0, n = size - 1;
    LONG result = RegQueryValueExA(h, NULL, NULL, &type, (BYTE*)value, &n);
    RegCloseKey(h);
    if (result != ERROR_SUCCESS || type != REG_SZ)
        return FALSE;
    value[n < size ? n : size - 1] = 0;
    return TRUE;
}

BOOL TakeExtensionFor(LPCSTR extension, LPCSTR typeId)
{
    char current[256] = "";
    // An extension that the user's classes give to another type is left alone; a missing, empty or
    // matching entry is written.
    if (ReadDefaultValue(HKEY_CURRENT_USER, CString(kUserClasses) + extension, current, sizeof current) &&
        current[0] != 0 && lstrcmpiA(current, typeId) != 0)
        return FALSE;
    SetUserClassValue(extension, typeId);
    return TRUE;
}

} // namespace

void RegisterUserShellTypes(CWinApp* app, BOOL withExtensions)
{
    char module[MAX_PATH];
    DWORD n = GetModuleFileNameA(NULL, module, sizeof module);
    // A result that fills the buffer means the path was cut, and a cut path must not be
    // registered.
    if (n == 0 || n >= sizeof module)
        return;
    // The quotes keep a program path or a file name with spaces together as one argument.
    CString command = CString("\"") + module + "\" \"%1\"";
    for (POSITION pos = app->GetFirstDocTemplatePosition(); pos != NULL;) {
        CDocTemplate* tmpl = app->GetNextDocTemplate(pos);
        CString typeId, typeName, ext;
        if (!tmpl->GetDocString(typeId, CDocTemplate::regFileTypeId) || typeId.IsEmpty())
            continue;
        tmpl->GetDocString(typeName, CDocTemplate::regFileTypeName);
        SetUserClassValue(typeId, typeName);
        SetUserClassValue(typeId + "\\shell\\open\\command", command);
        // The result does not matter here: an extension held by another type stays with it, while
        // this type's name and open command are registered all the same.
        if (withExtensions && tmpl->GetDocString(ext, CDocTemplate::filterExt) && !ext.IsEmpty())
            TakeExtensionFor(ext, typeId);
    }
}

// The user's classes first: they win over the machine's, and not every registry shows them
// under HKEY_CLASSES_ROOT.
BOOL IsExtensionAssociated(LPCSTR extension)
{
    char value[128] = "";
    // The second lookup runs only when the user's value cannot be read; a user entry naming
    // another type already settles the answer as FALSE.
    if (!ReadDefaultValue(HKEY_CURRENT_USER, CString(kUserClasses) + extension, value, sizeof value) &&
        !ReadDefaultValue(HKEY_CLASSES_ROOT, extension, value, sizeof value))
        return FALSE;
    return lstrcmpiA(value, MAP_FILE_TYPE) == 0;
}

BOOL TakeExtension(LPCSTR extension)
{
    return TakeExtensionFor(extension, MAP_FILE_TYPE);
}
