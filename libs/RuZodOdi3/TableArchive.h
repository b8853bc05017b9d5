// The archive form of the attribute tables, used in map files and clipboard streams alike:
//
//   WORD 0xABCD, WORD entry count, the entries, WORD 0xABCE
//
// Each table writes its entries in index order; texts are short strings: a WORD length followed by
// the characters, no terminator. Entry forms:
//   line style:   name, WORD style word, WORD dash count (0..10), dash count x WORD dash length
//   fill pattern: name, 8 BYTEs (pattern rows, top row first, bit 7 leftmost)
//   font:         face name, WORD pitch and family, WORD style bits
// Loading replaces the table's entries. A wrong tag, a count above the table's capacity or a text
// longer than its field raises CArchiveException badIndex.
#pragma once
#include <afx.h>

namespace zvc {

const WORD ZVC_TABLE_BEGIN = 0xABCD;
const WORD ZVC_TABLE_END = 0xABCE;

void StoreTableTag(CArchive& ar, WORD tag);
void LoadTableTag(CArchive& ar, WORD tag);
// Reads the count and checks it against the capacity.
int LoadTableCount(CArchive& ar, int maxCount);
void StoreTableString(CArchive& ar, const char* text);
// Reads a short string of at most maxLength characters into text (maxLength + 1 bytes).
void LoadTableString(CArchive& ar, char* text, int maxLength);

}  // namespace zvc
