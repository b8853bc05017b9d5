// Helpers of the undo entry writers (object, view and layer entries); internal to the document
// library.
#pragma once
#include <windows.h>
#include <cstring>
#include "undo.h"

// Entry data may lie at any offset: copy it in and out.
template <class T>
T ReadData(const BYTE* data)
{
    T value;
    memcpy(&value, data, sizeof(T));
    return value;
}

// TRUE while an undo record is open, not suspended and not failed.
inline BOOL IsRecording()
{
    CUndoRecord* record = GetCurrentUndoRecord();
    return record && !IsUndoSuspended() && !(record->flags & UNDO_FAILED);
}
