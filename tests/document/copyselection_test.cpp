/*
 * Fills one layer with solids, a labelled rectangle, a bitmap and a metafile, copies the selection
 * to a second layer and compares the two lists pair by pair. The copies must match in type, order
 * and rectangle, yet own their transform, label and metafile handle. The order of creation
 * matters: the checks at the end pick objects by index, with the solids first, the bitmap at 5 and
 * the metafile at 6.
 */
#include <catch2/catch.hpp>
#include "DocTestSupport.h"
#include "DocFixture.h"
#include "IdentityLoadContext.h"
#include "core/objects/IdLabel.h"
#include "core/objects/bitmap.h"
#include "core/objects/metafile.h"
#include "core/objects/solid.h"
#include "document/DisplayList.h"
#include "document/DrawableDocHost.h"
#include "document/Layer.h"
#include "document/LayerList.h"
#include <cstring>

namespace {

const LINEBUNDLE kLine = {RGB(0, 0, 255), 0, 0, 0};
const FILLBUNDLE kFill = {RGB(0, 255, 0), RGB(255, 255, 255), 1, 2, 1.0f};

HGLOBAL SmallDib()
{
    // A row of two 24-bit pixels takes 6 bytes and is padded to 8, so two rows need 16 bytes after
    // the header. The zeroed block leaves the remaining header fields and the pixels at 0.
    const SIZE_T size = sizeof(BITMAPINFOHEADER) + 2 * 8;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    BITMAPINFOHEADER* h = (BITMAPINFOHEADER*)GlobalLock(block);
    h->biSize = sizeof *h;
    h->biWidth = 2;
    h->biHeight = 2;
    h->biPlanes = 1;
    h->biBitCount = 24;
    GlobalUnlock(block);
    return block;
}

HENHMETAFILE SmallMetafile()
{
    HDC dc = CreateEnhMetaFileA(NULL, NULL, NULL, NULL);
    Rectangle(dc, 0, 0, 10, 10);
    // Closing ends the recording, frees the device context and returns the metafile handle.
    return CloseEnhMetaFile(dc);
}

} // namespace

TEST_CASE("Copying a selection of shapes, bitmaps and metafiles into another layer", "[copy]")
{
    DocFixture f;
    InstallDrawableHost();
    IdentityLoadContext context;
    PlotLayer* from = f.doc->m_layers.GetLastLayer();
    PlotLayer* to = f.doc->m_layers.AddNewLayer(f.doc.get(), "Target");
    DisplayList* source = from->GetObjectList();
    source->m_dwShowMask = 0xFFFF;
    to->GetObjectList()->m_dwShowMask = 0xFFFF;
    const tagGRECT r = {0, 0, 100, 100};
    std::vector<DisplayObject*> originals;
    for (BYTE t = DO_RECTANGLE; t <= DO_CIRCLE; ++t)
        originals.push_back(CreateSolid(source, t, 0, 0.0, &r, &kLine, &kFill, 0.2, 0, 3));
    FONTBUNDLE font = {};
    font.height = 12;
    // The label is not added to originals, so the loop below does not flag it and the copies are
    // counted without it. It must still follow its rectangle into the target.
    REQUIRE(CreateIDLabel(source, originals[0], "P1", DO_PID, 0.0, LABEL_CENTER, NULL, &font));
    ZVBitmap image;
    REQUIRE(image.ChangeFromDIB(SmallDib()) == 1);
    originals.push_back(CreateBitmapObject(source, image, &r, 3));
    originals.push_back(CreateEnhMetafileObject(source, SmallMetafile(), &r, 3));
    for (DisplayObject* o : originals)
        o->m_flags |= DOF_SELECTED;

    REQUIRE(from->CopySelectionTo(to));
    DisplayList* target = to->GetObjectList();
    std::vector<DisplayObject*> copies;
    for (POSITION pos = target->GetHeadPosition(); pos;) {
        DisplayObject* o = target->GetNextObject(pos);
        if (!o->IsIDLabel())
            copies.push_back(o);
    }
    REQUIRE(copies.size() == originals.size());
    for (size_t i = 0; i < copies.size(); ++i) {
        CAPTURE(i);
        CHECK(copies[i] != originals[i]);
        CHECK(copies[i]->GetTypeCode() == originals[i]->GetTypeCode());
        CHECK(EqualRect(&copies[i]->m_rect, &originals[i]->m_rect));
    }
    DL_Solid* rect = static_cast<DL_Solid*>(copies[0]);
    REQUIRE(rect->GetPIDLabel());
    CHECK(static_cast<DL_Text*>(rect->GetPIDLabel())->m_text == "P1");
    // The copied label has to point to the copied rectangle; a link to the original would cross
    // layers.
    CHECK(static_cast<DL_Text*>(rect->GetPIDLabel())->GetLabelOwner() == rect);
    REQUIRE(rect->m_pTransform);
    CHECK(rect->m_pTransform != originals[0]->m_pTransform);
    CHECK(static_cast<DL_Solid*>(copies[1])->m_cornerRadius == static_cast<DL_Solid*>(originals[1])->m_cornerRadius);
    DL_Bitmap* bitmap = static_cast<DL_Bitmap*>(copies[5]);
    // The 40-byte header plus the 16 bytes of padded rows from SmallDib.
    CHECK(bitmap->m_image.GetDibSize() == 40 + 16);
    DL_Metafile* metafile = static_cast<DL_Metafile*>(copies[6]);
    REQUIRE(metafile->m_hMetafile);
    CHECK(metafile->m_hMetafile != static_cast<DL_Metafile*>(originals[6])->m_hMetafile);
    std::vector<BYTE> a, b;
    REQUIRE(metafile->GetBits(&a));
    REQUIRE(static_cast<DL_Metafile*>(originals[6])->GetBits(&b));
    // The handles differ but the contents are equal, so the metafile was duplicated, not shared.
    CHECK(a == b);
}
