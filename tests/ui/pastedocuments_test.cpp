// The Paste Documents dialog: the other open map documents listed by title, the selected ones
// merged as one undoable step, the append box read back.
#include "UiTestSupport.h"
#include "core/objects/area.h"
#include "core/services/Memory.h"
#include "document/DrawableDocHost.h"
#include "document/Layer.h"
#include "document/undo.h"
#include "ui/PasteDocumentsDlg.h"
#include <afxdoctempl.h>
#include <afxprompt.h>
#include <vector>

namespace {

const LINEBUNDLE kLine = {RGB(0, 0, 0), 0, 10, 0};
const FILLBUNDLE kFill = {RGB(0, 255, 0), RGB(255, 255, 255), 2, -2, 1.0f};

// Adds one filled rectangle to the current layer of the given document, so that the document has
// something to merge.
void AddBox(CPlotDoc* doc, double l, double t, double r, double b)
{
    // Makes doc the document being worked on for the length of this function; the pin's scope ends
    // with it, so a test can pin another document afterwards.
    CPlotDocPin pin(doc);
    const tagGPOINT corners[5] = {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}};
    tagGPOINT* v = (tagGPOINT*)MemAlloc(5 * sizeof(tagGPOINT));
    std::copy(corners, corners + 5, v);
    CreateArea(doc->m_layers.m_pCurrent->GetObjectList(), 0, v, 5, NULL, 1, &kLine, &kFill, 1);
}

// Three documents under one template, as the dialog finds them: docs[0] is the target and the
// other two are sources. The empty title is there to be listed as "Untitled".
struct TemplateDocs {
    TemplateDocs() : tmpl(0, RUNTIME_CLASS(CPlotDoc), NULL, NULL)
    {
        EnsureUiTestApp();
        InstallDrawableHost();
        for (const char* title : {"Target", "Rivers", ""}) {
            CPlotDoc* doc = new CPlotDoc;
            // Keeps MFC from deleting the document by itself when it is closed, since the
            // destructor below does so.
            doc->m_bAutoDelete = FALSE;
            doc->SetTitle(title);
            tmpl.AddDocument(doc);
            docs.push_back(doc);
        }
    }
    ~TemplateDocs()
    {
        for (CPlotDoc* doc : docs) {
            // Taken out of the template before it is deleted, so the template's list never holds a
            // dead pointer. The template is a member and still exists while this destructor body
            // runs.
            tmpl.RemoveDocument(doc);
            delete doc;
        }
    }
    CMultiDocTemplate tmpl;
    std::vector<CPlotDoc*> docs;
};

} // namespace

TEST_CASE("Paste Documents merges the chosen documents in one undo step", "[pastedocs]")
{
    TemplateDocs t;
    CPlotDoc* target = t.docs[0];
    AddBox(t.docs[1], 0, 0, 1000, 1000);
    AddBox(t.docs[2], 2000, 0, 3000, 1000);
    // Marks the first source with a projection and graticule start that a fresh target does not
    // have, so that taking over its frame can be seen, and later seen undone.
    t.docs[1]->m_mapSettings.projection.m_params.type = PROJ_TYPE_LATLON;
    t.docs[1]->m_mapSettings.graticule.lon.start = -40;
    // Pinned before the dialog is constructed, because the dialog picks its target at
    // construction.
    CPlotDocPin pin(target);
    std::vector<std::string> titles;
    CPromptScript script;
    script.AnswerDialog(IDD_PASTE_DOCUMENTS, [&](HWND dialog) {
        HWND list = GetDlgItem(dialog, IDC_PASTE_DOCUMENTS_LIST);
        for (int i = 0; i < (int)SendMessageA(list, LB_GETCOUNT, 0, 0); ++i) {
            char text[64];
            SendMessageA(list, LB_GETTEXT, i, (LPARAM)text);
            titles.push_back(text);
        }
        CHECK(IsDlgButtonChecked(dialog, IDC_PASTE_DOCUMENTS_APPEND) == BST_CHECKED);
        CheckDlgButton(dialog, IDC_PASTE_DOCUMENTS_APPEND, BST_UNCHECKED);
        // The list allows several selections; rows 0 and 1 are the two sources, the target itself
        // not being listed.
        SendMessageA(list, LB_SETSEL, TRUE, 0);
        SendMessageA(list, LB_SETSEL, TRUE, 1);
    });
    CPasteDocumentsDlg dialog(NULL, &t.tmpl);
    CHECK(dialog.m_pTarget == target);
    CHECK(dialog.DoModal() == IDOK);
    CHECK(script.GetErrors().empty());
    CHECK(titles == std::vector<std::string>{"Rivers", "Untitled"});
    CHECK(dialog.m_bAppend == 0);
    // The target's own layer plus one from each of the two sources.
    REQUIRE(target->m_layers.GetCount() == 3);
    CHECK(target->IsModified());
    // The empty target took the first source's frame.
    CHECK(target->m_mapSettings.projection.m_params.type == PROJ_TYPE_LATLON);
    CHECK(target->m_mapSettings.graticule.lon.start == -40);
    CHECK(target->m_layers.m_pCurrent == target->m_layers.GetLastLayer());
    char text[UNDO_MENU_TEXT_SIZE];
    REQUIRE(GetUndoMenuText(text, FALSE));
    CHECK(std::string(text).find("Paste Document") != std::string::npos);
    // A single undo has to remove both merged layers, the current layer change and the adopted map
    // frame together.
    REQUIRE(Undo());
    CHECK(target->m_layers.GetCount() == 1);
    CHECK(target->m_layers.m_pCurrent == target->m_layers.GetLastLayer());
    CHECK(target->m_mapSettings.projection.m_params.type == PROJ_TYPE_NONE);
    CHECK(target->m_mapSettings.graticule.lon.start != -40);
}

TEST_CASE("Paste Documents with no other document keeps the dialog open on OK", "[pastedocs]")
{
    CMultiDocTemplate tmpl(0, RUNTIME_CLASS(CPlotDoc), NULL, NULL);
    UiDoc d;
    tmpl.AddDocument(d.doc.get());
    CPromptScript script;
    script.AnswerDialog(IDD_PASTE_DOCUMENTS, [](HWND dialog) {
        CHECK(SendMessageA(GetDlgItem(dialog, IDC_PASTE_DOCUMENTS_LIST), LB_GETCOUNT, 0, 0) == 0);
    });
    CPasteDocumentsDlg dialog(NULL, &tmpl);
    dialog.DoModal();
    // The script's OK does not close the dialog when nothing is selected, and the script records
    // that as its one error.
    CHECK(script.GetErrors().size() == 1);
    CHECK(d.doc->m_layers.GetCount() == 1);
    // The document belongs to the fixture, so it leaves the template while both still exist.
    tmpl.RemoveDocument(d.doc.get());
}
