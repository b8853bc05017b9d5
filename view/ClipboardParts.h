// What the clipboard's source files share: the kept copy of the last Copy and the common steps
// of the paste routines.
#pragma once
#include <windows.h>

class CPlotDoc;
class DisplayList;
class DisplayObject;
class PlotLayer;

// The picture of the current layer's selection (or of the whole map) and the page rectangle it
// covers, kept for rendering on request. FALSE when there is nothing to copy or no picture.
BOOL RecordClipboardCopy(HWND view, BOOL selectionOnly);
// The kept page rectangle; FALSE without a kept copy.
BOOL GetClipboardCopyRect(RECT* out);
HENHMETAFILE GetClipboardMetafile();
// A METAFILEPICT block with its metafile.
void FreeMetafilePictBlock(HANDLE block);

// Reads the tables and objects of a native stream into a scratch list under a load context of
// the document; FALSE (reported) when the stream is not one this program can paste. The extent
// is read first.
BOOL ReadNativeStream(CPlotDoc* doc, const BYTE* bytes, SIZE_T size, RECT* extent, DisplayList* scratch);
// Deletes what a scratch list holds, without undo.
void DeleteScratchObjects(DisplayList* scratch);

// The status text while the pasted content is being placed.
const UINT IDS_PLACE_PASTE = 7420;

// The current map document and its current layer; FALSE (nothing to paste into) without them.
BOOL GetPasteTarget(CPlotDoc** doc, PlotLayer** layer);
// Objects of a scratch list onto the end of the layer's list, selected, each recorded as created
// (more than 1000: the freeze marker too); the rectangle they cover grows dirty.
int MovePastedObjects(DisplayList* scratch, PlotLayer* layer, RECT* dirty);
// One new object of the paste routines created on the layer: selected, recorded as created.
void AdoptPastedObject(DisplayObject* object);
// A page length from a size in hundredths of a millimetre.
int HimetricToLogical(double himetric);
// The size in page units of a metafile picture by its mapping mode and extents; 5037 for a
// mapping mode other than isotropic or anisotropic.
BOOL GetMetafilePictSize(const METAFILEPICT* picture, SIZE* out);
BOOL GetEnhMetafileSize(HENHMETAFILE metafile, SIZE* out);
