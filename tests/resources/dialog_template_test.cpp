/*
 * Compares the dialog templates for ids 105 and 108 with literal numbers and strings, and checks
 * that ids without a template give an empty one. Each test fetches a template by id and passes its
 * numeric members to expectFields, which names every one that differs; titles, font names and
 * button texts are compared directly. The tests only read the templates and share no state, so
 * their order does not matter.
 */
#include "platform/text/cp932.h"
#include "resources/resources.h"

#include <gtest/gtest.h>

namespace qelvon::resources {
namespace {

// The expected values are the raw numbers the templates must carry, so that
// a wrong style constant or a missing flag shows up here.
struct Field {
    const char* name;
    // A long long holds a 32-bit style word as well as a signed coordinate unchanged, so one list
    // can mix the two.
    long long actual;
    long long expected;
};

void expectFields(std::initializer_list<Field> fields) {
    for (const Field& f : fields) {
        // EXPECT lets the loop go on after a mismatch, so one run reports all the wrong fields.
        // The actual value is also printed in hex, to be set against the style literals.
        EXPECT_EQ(f.actual, f.expected) << f.name << " = 0x" << std::hex << f.actual;
    }
}

TEST(DialogTemplates, AnalysisWindow) {
    const ui::DialogTemplate& t = dialogTemplate(105);
    expectFields({
        {"exStyle", t.exStyle, 0x00000004},
        {"style", t.style, 0x00CD0B40},
        {"x", t.x, 0},
        {"y", t.y, 0},
        {"cx", t.cx, 511},
        {"cy", t.cy, 255},
        {"fontPoints", t.fontPoints, 9},
        {"fontWeight", t.fontWeight, 0},
        {"fontItalic", t.fontItalic, 0},
        {"fontCharSet", t.fontCharSet, 1},
        {"languageId", t.languageId, 0x0411},
        {"controls", static_cast<long long>(t.controls.size()), 0},
    });
    EXPECT_EQ(t.title, "");
    EXPECT_EQ(t.fontFace, "MS UI Gothic");
}

TEST(DialogTemplates, SpectrumWindow) {
    const ui::DialogTemplate& t = dialogTemplate(108);
    expectFields({
        {"exStyle", t.exStyle, 0x00000004},
        // Caption, modal frame, set font, centre, set foreground, no idle
        // message; no system menu, so no close box.
        {"style", t.style, 0x00C00BC0},
        {"x", t.x, 0},
        {"y", t.y, 0},
        {"cx", t.cx, 151},
        {"cy", t.cy, 65},
        {"fontPoints", t.fontPoints, 9},
        {"fontWeight", t.fontWeight, 0},
        {"fontItalic", t.fontItalic, 0},
        {"fontCharSet", t.fontCharSet, 1},
        {"languageId", t.languageId, 0x0411},
    });
    EXPECT_EQ(t.title, " Spectre");
    EXPECT_EQ(t.fontFace, "MS UI Gothic");

    // This must stop the test when it fails, because controls[0] below does not exist in an empty
    // list.
    ASSERT_EQ(t.controls.size(), 1u);
    const ui::ControlTemplate& button = t.controls[0];
    expectFields({
        {"button id", button.id, 1009},
        {"button x", button.x, 110},
        {"button y", button.y, 45},
        {"button cx", button.cx, 35},
        {"button cy", button.cy, 19},
        // Child, visible, tab stop, push button.
        {"button style", button.style, 0x50010000},
        {"button exStyle", button.exStyle, 0x00020000},
    });
    EXPECT_EQ(button.className, "BUTTON");
    // The text is held as CP932 bytes, two for each of its two characters. The next check converts
    // them, so that a wrong byte also shows as readable text.
    EXPECT_EQ(button.text, "\x8f\x49\x97\xb9");
    EXPECT_EQ(text::cp932ToUtf8(button.text), "終了");
    // The id was compared with the literal 1009 above, so this ties the named constant to the same
    // number.
    EXPECT_EQ(button.id, kSpectrumQuitButtonId);
}

TEST(DialogTemplates, UnknownIdIsEmpty) {
    // The lookup returns a reference for these ids too, so a caller recognises an unknown id by
    // zero sizes and an empty control list.
    for (int id : {0, 102, 106, 107}) {
        const ui::DialogTemplate& t = dialogTemplate(id);
        EXPECT_EQ(t.style, 0u) << id;
        EXPECT_EQ(t.cx, 0) << id;
        EXPECT_TRUE(t.controls.empty()) << id;
    }
}

} // namespace
} // namespace qelvon::resources
