/*
 * Checks the sample text of a label format and the dialog that edits the format. LabelFormatSample
 * is called directly on formats built by MakeFormat. The dialog is opened through EditLabelFormat,
 * and a CPromptScript callback works its controls by number while that call is running. The result
 * is a mask of what changed, which the tests compare together with the format that was passed in.
 * Texts and states seen inside the dialog are kept in locals and checked after it has closed.
 */
#include "UiTestSupport.h"
#include "ui/LabelFormatDlg.h"
#include <cstring>

namespace {

LabelFormat MakeFormat(int type, int decimals, int flags, const char* prefix, const char* suffix)
{
    LabelFormat f;
    f.type = (BYTE)type;
    f.decimals = (BYTE)decimals;
    f.flags = (WORD)flags;
    strcpy(f.prefix, prefix);
    strcpy(f.suffix, suffix);
    return f;
}

void Click(HWND dialog, int id)
{
    // BM_CLICK makes the button go through a full press and notify the dialog, so the dialog's own
    // handling of the click runs.
    SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

// Presses the up (or down) arrow of an up-down control.
void ClickSpin(HWND spin, bool up)
{
    RECT r;
    GetClientRect(spin, &r);
    // The up arrow fills the top half of the control and the down arrow the bottom half. At a
    // height of 20 the press lands at y 5 for up and y 15 for down.
    LPARAM at = MAKELPARAM(r.right / 2, up ? r.bottom / 4 : r.bottom * 3 / 4);
    SendMessageA(spin, WM_LBUTTONDOWN, MK_LBUTTON, at);
    // The release follows at once, before the control's auto-repeat can add further steps.
    SendMessageA(spin, WM_LBUTTONUP, 0, at);
}

} // namespace

TEST_CASE("The Label Format sample shows the pattern of the format", "[labfmt][dialog]")
{
    // In the samples d stands for a digit. The exponential type ignores the thousands flag, and
    // the text type ignores its 2 decimals and puts the prefix and suffix around "abc".
    struct Case {
        LabelFormat format;
        const char* sample;
    } cases[] = {
        {MakeFormat(LABEL_FIXED, 2, LABEL_THOUSANDS, "$", " m"), "$d,ddd.dd m"},
        {MakeFormat(LABEL_FIXED, 0, 0, "", ""), "d"},
        {MakeFormat(LABEL_EXPONENTIAL, 3, LABEL_THOUSANDS, "", ""), "d.dddEddd"},
        {MakeFormat(LABEL_GENERAL, 0, 0, "", " ft"), "d ft (Trailing 0s after '.' are truncated)"},
        {MakeFormat(LABEL_TEXT, 2, 0, "<", ">"), "<abc>"},
    };
    for (const Case& c : cases)
        CHECK(std::string(LabelFormatSample(c.format)) == c.sample);
}

TEST_CASE("The Label Format dialog edits a copy and answers what changed", "[labfmt][dialog]")
{
    EnsureUiTestApp();
    LabelFormat format = MakeFormat(LABEL_FIXED, 2, 0, "", "");

    SECTION("Cancel changes nothing")
    {
        CPromptScript script;
        // The thousands box is clicked before Cancel, so a dialog that wrote into the caller's
        // format directly would leave the flag set and fail here.
        script.AnswerDialog(IDD_LABEL_FORMAT, [](HWND dialog) { Click(dialog, 108); }, IDCANCEL);
        CHECK(EditLabelFormat(&format, FALSE) == 0);
        CHECK(script.GetErrors().empty());
        CHECK(format.flags == 0);
    }
    SECTION("each kind of change sets its bit")
    {
        // The type has no bit of its own: button 104 changes only the sample, while each of the
        // other edits sets its own bit together with the sample bit. OK without an edit gives 0.
        struct Case {
            std::function<void(HWND)> change;
            UINT mask;
        } cases[] = {
            {[](HWND d) { Click(d, 108); }, LABFMT_CHANGED_FLAGS | LABFMT_CHANGED_SAMPLE},
            {[](HWND d) { Click(d, 100); }, LABFMT_CHANGED_FLAGS | LABFMT_CHANGED_SAMPLE},
            {[](HWND d) { SetDlgItemTextA(d, 106, "5"); }, LABFMT_CHANGED_DECIMALS | LABFMT_CHANGED_SAMPLE},
            {[](HWND d) { SetDlgItemTextA(d, 109, "$"); }, LABFMT_CHANGED_AFFIXES | LABFMT_CHANGED_SAMPLE},
            {[](HWND d) { Click(d, 104); }, LABFMT_CHANGED_SAMPLE},
            {[](HWND) {}, 0},
        };
        for (const Case& c : cases) {
            // OK writes the edits into the format, so each round starts from a fresh copy;
            // otherwise one case's changes would become the next case's starting point.
            LabelFormat f = format;
            CPromptScript script;
            script.AnswerDialog(IDD_LABEL_FORMAT, c.change);
            CHECK(EditLabelFormat(&f, FALSE) == c.mask);
            CHECK(script.GetErrors().empty());
        }
    }
    SECTION("the controls follow the type, the spin steps the decimals and OK checks them")
    {
        CPromptScript script;
        std::string shown, sample;
        bool characterHidden = false, decimalsOffForGeneral = false;
        bool stayedOpen = false;
        HWND focus = NULL, field = NULL;
        std::string afterUp, afterTop, ignoredSample;
        script.AnswerDialog(IDD_LABEL_FORMAT, [&](HWND d) {
            characterHidden = !IsWindowVisible(GetDlgItem(d, 105));
            Click(d, 104);
            decimalsOffForGeneral = !IsWindowEnabled(GetDlgItem(d, 106)) && !IsWindowEnabled(GetDlgItem(d, 112));
            // The General type has just switched the decimals off, so a type that uses them is
            // chosen again before the spin is tried.
            Click(d, 102);
            // The format starts with 2 decimals, so one step up gives 3.
            ClickSpin(GetDlgItem(d, 107), true);
            afterUp = WindowText(GetDlgItem(d, 106));
            SetDlgItemTextA(d, 106, "14");
            // 14 is the highest value, and a further step up leaves it there.
            ClickSpin(GetDlgItem(d, 107), true);
            afterTop = WindowText(GetDlgItem(d, 106));
            SetDlgItemTextA(d, 106, "20");
            // 20 is out of range, so the sample does not follow it and still shows the 14 decimals
            // of the last valid value.
            ignoredSample = WindowText(GetDlgItem(d, 111));
            // OK with 20 in the field brings up the range message and returns here with the dialog
            // still open and the focus back in field 106.
            SendMessageA(d, WM_COMMAND, IDOK, 0);
            stayedOpen = IsWindow(d) && IsWindowVisible(d);
            focus = GetFocus();
            field = GetDlgItem(d, 106);
            // The field must hold a valid value again before the callback ends, because the script
            // then closes the dialog with OK.
            SetDlgItemTextA(d, 106, "1");
            SetDlgItemTextA(d, 110, " km");
            Click(d, 108);
            sample = WindowText(GetDlgItem(d, 111));
        });
        // Queued before the dialog is opened, since the message appears while EditLabelFormat is
        // still running.
        ExpectMessage(script, &shown);
        UINT mask = EditLabelFormat(&format, FALSE);
        CHECK(script.GetErrors().empty());
        CHECK(characterHidden);
        CHECK(decimalsOffForGeneral);
        CHECK(afterUp == "3");
        CHECK(afterTop == "14");
        CHECK(ignoredSample == "d.dddddddddddddd");
        CHECK(shown == "Value must be >= 0 and <= 14");
        CHECK(stayedOpen);
        CHECK(focus == field);
        CHECK(sample == "d,ddd.d km");
        CHECK(mask == (LABFMT_CHANGED_FLAGS | LABFMT_CHANGED_SAMPLE | LABFMT_CHANGED_DECIMALS | LABFMT_CHANGED_AFFIXES));
        CHECK(format.decimals == 1);
        CHECK(format.flags == LABEL_THOUSANDS);
        CHECK(std::string(format.suffix) == " km");
    }
    SECTION("the Character type is offered when text is allowed")
    {
        CPromptScript script;
        bool shownCharacter = false, thousandsOff = false;
        script.AnswerDialog(IDD_LABEL_FORMAT, [&](HWND d) {
            shownCharacter = IsWindowVisible(GetDlgItem(d, 105));
            Click(d, 105);
            thousandsOff = !IsWindowEnabled(GetDlgItem(d, 108));
        });
        // TRUE allows text, which makes button 105 visible; with FALSE, as in the section above,
        // it is hidden.
        EditLabelFormat(&format, TRUE);
        CHECK(shownCharacter);
        CHECK(thousandsOff);
        CHECK(format.type == LABEL_TEXT);
    }
}
