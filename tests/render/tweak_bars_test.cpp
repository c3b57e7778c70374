// Tweak bars on the recording back end, against our own tweak-bar library: the switch, the table,
// the definitions the setters send and what the queries read back, the save and rebuild around a
// restart of the library, and the value bindings with their per-frame names.
#include "anttweakbar/tw_internal.h"
#include "core/engine_fixture.h"
#include "core/object_table.h"
#include "render/tweak_bars.h"
#include "core/window.h"
#include "frame/window.h"
#include "input/services.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <string>

namespace {

// The API takes char* even for text it reads. The cast suits callees that do not write through the
// pointer, because writing to a string literal is undefined.
char* Text(const char* s) {
    return const_cast<char*>(s);
}

// Tests go through the engine's own calls and then look inside the library with TwGetParam and the
// entry list, so a setter is checked by what arrived there and not only by its matching query.
class TweakBarsTest : public ke2test::EngineTest {
  protected:
    // The display settings are given before Start. With the switch off no AntTweakBar line is
    // written at all, so that case also covers the default. Start-up messages are cleared so that
    // tests count only their own.
    void StartWith(bool on, int width = 800, int height = 600) {
        DisplaySettings(on ? "AntTweakBar=1\r\n" : "", width, height);
        ASSERT_TRUE(Start());
        win32::MessageBoxLogClear();
    }
    void TearDown() override {
        iKestraneEngine_Exit();
        EngineTest::TearDown();
    }
    // Reads both numbers of a two-part parameter and returns the one at index k, 0 or 1. The -1
    // fill makes a query that writes nothing stand out from a real 0.
    static int32_t Param2(ANTTWEAKBAR* bar, const char* name, int k) {
        int32_t v[2] = {-1, -1};
        TwGetParam(AntTweakBarLibraryBar(bar), nullptr, name, TW_PARAM_INT32, 2, v);
        return v[k];
    }
    // Finds an entry by its internal name, not its label, and returns null if there is none. The
    // pointer leads into the library's own list, so look it up again after binding more values.
    static const tw::Entry* Entry(ANTTWEAKBAR* bar, const std::string& name) {
        for (const tw::Entry& e : AntTweakBarLibraryBar(bar)->entries)
            if (e.name == name) return &e;
        return nullptr;
    }
};

TEST_F(TweakBarsTest, WithTheSwitchOffEveryCallDoesNothing) {
    StartWith(false);
    EXPECT_EQ(iAntTweakBarCreate(Text("Bar")), nullptr);
    EXPECT_EQ(iAntTweakBarCount(), 0);
    EXPECT_EQ(iAntTweakBarVisibleCount(), 0);
    // A handle made from a slot number for a bar that was never created: destroying it must report
    // false.
    ANTTWEAKBAR* stale = ke2::HandleFromSlot<ANTTWEAKBAR>(1);
    EXPECT_FALSE(iAntTweakBarDestroy(stale));
    EXPECT_FALSE(iAntTweakBarHelpAndShortcutsIsVisible());
    // The separator counter still moves on, without calling the library.
    iAntTweakBarSeperatorSet(nullptr);
    EXPECT_EQ(gAntTweakBarSeparatorCounter, 1);
    EXPECT_TRUE(win32::MessageBoxLog().empty());
}

TEST_F(TweakBarsTest, TheTableHoldsFiftyBarsAndReusesFreedSlotsAlreadyVisible) {
    // Raises the table's limit to 50 and must be on disk before the engine starts.
    WriteFile("_res\\settings\\arrays.ini", "[OBJECT LIMITS]\r\nAntTweakBar=50\r\n");
    StartWith(true);
    ANTTWEAKBAR* bars[50] = {};
    // Each bar needs its own name, since the library refuses duplicates, as the end of this test
    // shows.
    for (int i = 0; i < 50; ++i)
        ASSERT_NE(bars[i] = iAntTweakBarCreate(Text(("Bar " + std::to_string(i)).c_str())), nullptr) << i;
    EXPECT_EQ(iAntTweakBarCreate(Text("One too many")), nullptr);
    ASSERT_EQ(win32::MessageBoxLog().size(), 1u);
    EXPECT_EQ(win32::MessageBoxLog()[0].text, "AntTweakBar not created.\nMax limit reached");
    EXPECT_EQ(iAntTweakBarCount(), 51); // the help bar is one of the library's bars
    // The help bar is visible and fresh bars are not, until shown.
    EXPECT_EQ(iAntTweakBarVisibleCount(), 1);
    // Destroying a bar sets the caller's variable to null, so copies are taken first: one to
    // compare with the reused slot and one to try as a stale handle.
    ANTTWEAKBAR* second = bars[1];
    ANTTWEAKBAR* staleCopy = second;
    ASSERT_TRUE(iAntTweakBarDestroy(bars[1]));
    EXPECT_EQ(bars[1], nullptr);
    // A stale copy of a destroyed handle destroys nothing, before and after the slot is reused.
    EXPECT_FALSE(iAntTweakBarDestroy(staleCopy));
    ANTTWEAKBAR* again = iAntTweakBarCreate(Text("Again"));
    EXPECT_EQ(again, second);
    // The two are the help bar and "Again", which was never shown. A reused slot starts out
    // visible, whereas the 50 fresh bars did not count.
    EXPECT_EQ(iAntTweakBarVisibleCount(), 2);
    // The library refuses a second bar of one name.
    iAntTweakBarDestroy(bars[5]);
    // Freeing bar 5 first makes room in the table, so the next failure can come only from the
    // duplicate name. Its message also differs from the one for a full table.
    win32::MessageBoxLogClear();
    EXPECT_EQ(iAntTweakBarCreate(Text("Again")), nullptr);
    ASSERT_EQ(win32::MessageBoxLog().size(), 1u);
    EXPECT_EQ(win32::MessageBoxLog()[0].text, "AntTweakBar Not Created");
}

TEST_F(TweakBarsTest, LocationsAndSizesGoToPixelsOfTheDisplayAndBack) {
    StartWith(true, 800, 600);
    ANTTWEAKBAR* bar = iAntTweakBarCreate(Text("Place"));
    // At 800 x 600 the display spans x from -16 to 16 and y from 12 down to -12, 25 pixels a unit:
    // px = (x + 16) * 25, py = (12 - y) * 25. The point (-60, 50) would give -1100 and -950, and
    // is held at minus one display size, -800 and -600.
    struct Case {
        float x, y;
        int px, py;
    } cases[] = {{0, 0, 400, 300}, {-16, 12, 0, 0}, {-60, 50, -800, -600}, {16, -12, 800, 600}};
    for (const Case& c : cases) {
        D3DXVECTOR2 at(c.x, c.y);
        iAntTweakBarLocationSet(bar, &at);
        EXPECT_EQ(Param2(bar, "Position", 0), c.px) << c.x;
        EXPECT_EQ(Param2(bar, "Position", 1), c.py) << c.y;
    }
    // The 9s cannot pass the checks below, so the query must really write both values.
    D3DXVECTOR2 at(0, 0), back(9, 9);
    iAntTweakBarLocationSet(bar, &at);
    iAntTweakBarLocation(bar, &back);
    EXPECT_NEAR(back.x, 0, 1e-4);
    EXPECT_NEAR(back.y, 0, 1e-4);
    iAntTweakBarSizeSet(bar, 16, 12);
    EXPECT_EQ(Param2(bar, "Size", 0), 400);
    EXPECT_EQ(Param2(bar, "Size", 1), 300);
    // 40 x 30 units would be 1000 x 750 pixels, so the size is cut to the display's 800 x 600. It
    // reads back as 32 x 24 units, not as what was asked for.
    iAntTweakBarSizeSet(bar, 40, 30);
    EXPECT_EQ(Param2(bar, "Size", 0), 800);
    float w = 0, h = 0;
    iAntTweakBarSize(bar, &w, &h);
    EXPECT_FLOAT_EQ(w, 32);
    EXPECT_FLOAT_EQ(h, 24);
}

TEST_F(TweakBarsTest, SettersAndQueriesMeetInTheLibrary) {
    StartWith(true);
    ANTTWEAKBAR* bar = iAntTweakBarCreate(Text("Look"));
    iAntTweakBarColorSet(bar, 10, 20, 30, 40);
    int r = 0, g = 0, b = 0, a = 0;
    iAntTweakBarColor(bar, &r, &g, &b, &a);
    // Packs the four channels into one number, two digits each, so a swapped or lost channel
    // changes the result. This works because all four values are below 100.
    EXPECT_EQ(r * 1000000 + g * 10000 + b * 100 + a, 10203040);
    iAntTweakBarTextBrightnessSet(bar, true);
    EXPECT_TRUE(iAntTweakBarTextBrightness(bar));
    iAntTweakBarTextBrightnessSet(bar, false);
    EXPECT_FALSE(iAntTweakBarTextBrightness(bar));
    iAntTweakBarRefreshRateSet(bar, 0.25f);
    float refresh = 0;
    iAntTweakBarRefreshRate(bar, &refresh);
    EXPECT_FLOAT_EQ(refresh, 0.25f);
    iAntTweakBarAlwaysOnBottomEnableSet(bar, true);
    // On top and on bottom exclude each other: setting the second clears the first, although
    // nothing switched it off.
    iAntTweakBarAlwaysOnTopEnableSet(bar, true);
    EXPECT_TRUE(iAntTweakBarIsAlwaysOnTop(bar));
    EXPECT_FALSE(iAntTweakBarIsAlwaysOnBottom(bar));
    iAntTweakBarAlwaysOnTopEnableSet(bar, false);
    EXPECT_FALSE(iAntTweakBarIsAlwaysOnTop(bar));
    iAntTweakBarIconifiedAlignSet(false);
    EXPECT_FALSE(iAntTweakBarIconifiedAlign());
    iAntTweakBarIconifiedAlignSet(true);
    EXPECT_TRUE(iAntTweakBarIconifiedAlign());
    // The label query gives the name; the label itself is only the library's.
    iAntTweakBarLabelSet(bar, Text("Shown as"));
    char out[260] = {};
    iAntTweakBarLabel(bar, out);
    EXPECT_STREQ(out, "Look");
    // Pasted text stays text: a quote in it cannot end the value and add a parameter.
    iAntTweakBarHelpDescriptionSet(bar, Text("it's' Visible='false"));
    iAntTweakBarHelpDescription(bar, out);
    EXPECT_STREQ(out, "it's' Visible='false");
    iAntTweakBarShow(bar);
    EXPECT_TRUE(iAntTweakBarIsVisible(bar));
    iAntTweakBarHideAll();
    EXPECT_EQ(iAntTweakBarVisibleCount(), 0);
    EXPECT_FALSE(iAntTweakBarHelpAndShortcutsIsVisible());
    // Hide all and show all include the help bar, so the count goes to 0 and then to 2 with a
    // single bar created here.
    iAntTweakBarShowAll();
    EXPECT_EQ(iAntTweakBarVisibleCount(), 2);
}

TEST_F(TweakBarsTest, ShowingABarBringsBackTheCursorTheHostHid) {
    StartWith(true);
    ANTTWEAKBAR* bar = iAntTweakBarCreate(Text("Cursor"));
    iWindowsMouseHide(true);
    ASSERT_TRUE(gWindowsMouseHidden);
    // Showing the help bar leaves the cursor hidden; only showing an ordinary bar brings it back.
    iAntTweakBarHelpAndShortcutsShow();
    EXPECT_TRUE(gWindowsMouseHidden);
    iAntTweakBarShow(bar);
    EXPECT_FALSE(gWindowsMouseHidden);
}

TEST_F(TweakBarsTest, ARestartOfTheLibraryRebuildsEveryBarWithItsHandleAndSettings) {
    StartWith(true);
    ANTTWEAKBAR* bar = iAntTweakBarCreate(Text("Kept"));
    D3DXVECTOR2 at(0, 0);
    iAntTweakBarLocationSet(bar, &at);
    iAntTweakBarSizeSet(bar, 16, 12);
    iAntTweakBarColorSet(bar, 1, 2, 3, 4);
    iAntTweakBarShow(bar);
    iAntTweakBarFontSizeSet(3);
    iAntTweakBarHelpAndShortcutsHide();
    iAntTweakBarLabelSet(bar, Text("Not kept"));
    // Reactivating the window restarts the library. The engine's handle stays the same, but the
    // library's bar behind it is a new one, so it is looked up again after this point.
    WindowReactivate();
    ASSERT_NE(AntTweakBarLibraryBar(bar), nullptr);
    char label[64] = {};
    // The label is read straight from the library because iAntTweakBarLabel returns the bar's name
    // and would say "Kept" even if the other label had survived.
    TwGetParam(AntTweakBarLibraryBar(bar), nullptr, "Label", TW_PARAM_CSTRING, sizeof label, label);
    EXPECT_STREQ(label, "Kept"); // the library made the bar again from its name
    EXPECT_EQ(Param2(bar, "Position", 0), 400);
    EXPECT_EQ(Param2(bar, "Position", 1), 300);
    EXPECT_EQ(Param2(bar, "Size", 0), 400);
    int r = 0, g = 0, b = 0, a = 0;
    iAntTweakBarColor(bar, &r, &g, &b, &a);
    EXPECT_EQ(a, 4);
    EXPECT_TRUE(iAntTweakBarIsVisible(bar));
    int size = 0;
    iAntTweakBarFontSize(&size);
    // The font size was set to 3 before the restart and reads 2 after it.
    EXPECT_EQ(size, 2);
    EXPECT_FALSE(iAntTweakBarHelpAndShortcutsIsVisible());
}

TEST_F(TweakBarsTest, BindingsAreNamedByTheFramesCountersAndReachOnlyShownBars) {
    StartWith(true);
    ANTTWEAKBAR* bar = iAntTweakBarCreate(Text("Values"));
    int a = 1, b = 2;
    float f = 1.5f;
    // A fresh bar is not shown: nothing is bound and the counters stay.
    iAntTweakBarValueIntRW(bar, Text("G"), Text("A"), &a, 0, 10, Text("H"), false, false);
    EXPECT_EQ(gAntTweakBarValueCounter, 0);
    iAntTweakBarShow(bar);
    // Two passes with a frame between them show the numbering start again. If the frame did not
    // reset the counters, the second pass would bind ValueInt_3 onward and the bar would collect
    // new entries.
    for (int frame = 0; frame < 2; ++frame) {
        iAntTweakBarValueIntRW(bar, Text("G"), Text("A"), &a, 0, 10, Text("H"), false, true);
        iAntTweakBarValueIntRW(bar, Text("G"), Text("B"), &b, 0, 10, Text("H"), true, false);
        iAntTweakBarValueFloatRW(bar, Text("G"), Text("F"), &f, 0.5f, 2.9f, 0.01f, 2, Text("H"), false,
                                 false);
        // One counter numbers the values of all types, giving ValueInt_0, ValueInt_1 and
        // ValueFloat_2. Separators have their own counter, moved once here by the first binding's
        // last argument.
        EXPECT_EQ(gAntTweakBarValueCounter, 3);
        EXPECT_EQ(gAntTweakBarSeparatorCounter, 1);
        Frame();
        EXPECT_EQ(gAntTweakBarValueCounter, 0);
    }
    // The same names every frame: the library holds each entry once.
    EXPECT_EQ(tw::EntryCount(AntTweakBarLibraryBar(bar)), 4);
    const tw::Entry* i0 = Entry(bar, "ValueInt_0");
    ASSERT_NE(i0, nullptr);
    EXPECT_EQ(i0->group, "G");
    EXPECT_EQ(i0->label, "A");
    EXPECT_EQ(i0->help, "H");
    EXPECT_EQ(i0->max, 10);
    EXPECT_FALSE(i0->readOnly);
    ASSERT_NE(Entry(bar, "0"), nullptr);
    EXPECT_TRUE(Entry(bar, "0")->separator);
    EXPECT_TRUE(Entry(bar, "ValueInt_1")->readOnly);
    const tw::Entry* f2 = Entry(bar, "ValueFloat_2");
    ASSERT_NE(f2, nullptr);
    // Min and max cut toward zero to whole numbers; the step keeps seven places.
    EXPECT_EQ(f2->min, 0);
    EXPECT_EQ(f2->max, 2);
    EXPECT_DOUBLE_EQ(f2->step, 0.01);
    EXPECT_EQ(f2->precision, 2);
    // Groups open and close through the library.
    EXPECT_TRUE(iAntTweakBarGroupOpened(bar, Text("G")));
    iAntTweakBarGroupOpenSet(bar, Text("G"), false);
    EXPECT_FALSE(iAntTweakBarGroupOpened(bar, Text("G")));
}

TEST_F(TweakBarsTest, ADirectionBoundReadWriteIsClampedAndOneReadOnlyIsNot) {
    StartWith(true);
    ANTTWEAKBAR* bar = iAntTweakBarCreate(Text("Dir"));
    iAntTweakBarShow(bar);
    D3DXVECTOR3 rw(2, -3, 0.5f), ro(2, -3, 0.5f);
    iAntTweakBarValueDirectionRW(bar, Text("G"), Text("rw"), &rw, Text(""), false, false);
    iAntTweakBarValueDirectionRW(bar, Text("G"), Text("ro"), &ro, Text(""), true, false);
    // Binding clamps each component to -1..1 in the caller's own vector, so 2 becomes 1 and -3
    // becomes -1 while 0.5 stays. The vector is not normalised. A read-only binding leaves the
    // caller's numbers alone.
    EXPECT_FLOAT_EQ(rw.x, 1);
    EXPECT_FLOAT_EQ(rw.y, -1);
    EXPECT_FLOAT_EQ(rw.z, 0.5f);
    EXPECT_FLOAT_EQ(ro.x, 2);
    EXPECT_FLOAT_EQ(ro.y, -3);
    iAntTweakBarTextRO(bar, Text("G"), Text("Note"), Text(""), false);
    // Text entries draw on the same counter as values: the two directions took 0 and 1, so this
    // one is number 2.
    const tw::Entry* text = Entry(bar, "TextObject_2");
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->button);
    EXPECT_TRUE(text->readOnly);
}

// The library's own definition syntax: quoted and bare values, doubled quotes, bar names with blanks.
TEST(TweakBarLibraryTest, DefinitionsParseQuotesAndNamesWithBlanks) {
    // Runs the library by itself, without engine or device. It keeps global state, so each such
    // test ends with TwTerminate to leave nothing for the next TwInit.
    ASSERT_EQ(TwInit(TW_DIRECT3D11, nullptr), 1);
    TwBar* bar = TwNewBar("My Bar");
    ASSERT_NE(bar, nullptr);
    // The bar's name is unquoted and holds a blank, so the parser has to recognise "My Bar" before
    // it reads parameters. Within quotes, '' stands for one quote and blanks belong to the value.
    EXPECT_EQ(TwDefine(" My Bar Label='It''s' Visible=false Position='3 4' "), 1);
    char text[64] = {};
    // The parameter was defined as Label and is asked for as label, so the case of a parameter's
    // name does not matter.
    TwGetParam(bar, nullptr, "label", TW_PARAM_CSTRING, sizeof text, text);
    EXPECT_STREQ(text, "It's");
    int32_t v = 1;
    TwGetParam(bar, nullptr, "Visible", TW_PARAM_INT32, 1, &v);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(TwDefine(" My Bar Colour='1 2 3' "), 0); // unknown parameter
    EXPECT_EQ(TwDefine(" Nobody Visible=true "), 0);
    EXPECT_EQ(TwDefine(" GLOBAL IconAlign='Horizontal' "), 1);
    // Global parameters are read with a null bar. The value comes back in lower case although it
    // was given with a capital.
    TwGetParam(nullptr, nullptr, "IconAlign", TW_PARAM_CSTRING, sizeof text, text);
    EXPECT_STREQ(text, "horizontal");
    EXPECT_EQ(TwDefine(" My Bar Label='unterminated "), 0);
    // The count is this bar and the help bar. The refused definition for "Nobody" did not create
    // one.
    EXPECT_EQ(TwGetBarCount(), 2);
    EXPECT_EQ(TwTerminate(), 1);
}

// Limits beyond the int range: the float entry's definition writes them saturated, and the
// library's widgets take any number a definition holds.
TEST_F(TweakBarsTest, FloatLimitsOutsideTheIntRangeAreWrittenSaturated) {
    StartWith(true);
    ANTTWEAKBAR* bar = iAntTweakBarCreate(Text("Far"));
    iAntTweakBarShow(bar);
    float f = 0;
    iAntTweakBarValueFloatRW(bar, Text("G"), Text("F"), &f, -1e10f, 1e10f, 0.5f, 2, Text(""), false, false);
    // NaN becomes 0, and 3e9 is above 2147483647, so it becomes INT_MAX. Limits must be checked
    // before the conversion, since casting a float outside the int range is undefined in C++.
    iAntTweakBarValueFloatRW(bar, Text("G"), Text("N"), &f, std::nanf(""), 3e9f, 0.5f, 2, Text(""), false,
                             false);
    const tw::Entry* far = Entry(bar, "ValueFloat_0");
    const tw::Entry* nan = Entry(bar, "ValueFloat_1");
    ASSERT_TRUE(far && nan);
    EXPECT_EQ(far->min, INT_MIN);
    EXPECT_EQ(far->max, INT_MAX);
    EXPECT_EQ(nan->min, 0);
    EXPECT_EQ(nan->max, INT_MAX);
}

TEST(TweakBarLibraryTest, WidgetLimitsSaturateWhateverTheDefinitionHolds) {
    // Whole-number limits stop at half the int range, so even the widest span, INT_MAX / 2 -
    // INT_MIN / 2, is exactly INT_MAX and does not overflow. Values within range are cut toward
    // zero, 5.9 to 5, floats stop at FLT_MAX, and NaN gives 0 for both.
    const struct {
        double v;
        int i;
        float f;
    } cases[] = {
        {5.9, 5, 5.9f},           {-3e9, INT_MIN / 2, -3e9f}, {3e9, INT_MAX / 2, 3e9f},
        {1e300, INT_MAX / 2, FLT_MAX}, {-HUGE_VAL, INT_MIN / 2, -FLT_MAX}, {std::nan(""), 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tw::WidgetInt(c.v), c.i) << c.v;
        EXPECT_EQ(tw::WidgetFloat(c.v), c.f) << c.v;
    }
    // An int entry defined far outside the int range draws, and its value stays.
    ASSERT_EQ(TwInit(TW_DIRECT3D11, nullptr), 1);
    TwWindowSize(640, 480);
    TwBar* bar = TwNewBar("Far");
    int v = 7;
    EXPECT_EQ(TwAddVarRW(bar, "v", TW_TYPE_INT32, &v, " min=-3e9 max=3e9 "), 1);
    EXPECT_EQ(TwDraw(), 1);
    EXPECT_EQ(v, 7);
    EXPECT_EQ(TwTerminate(), 1);
}

} // namespace
