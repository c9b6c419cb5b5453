#include "controls/EditMask.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

MaskLayout layoutOf(const char* designerMask) {
    return maskLayout(convertEditMask(QString::fromLatin1(designerMask), u'.', u':').mask);
}

} // namespace

TEST(EditMaskLayout, EmptyTextShowsLiteralsAndBlanks) {
    const struct {
        const char* designer;
        const char* empty;
    } cases[] = {
        {"!(999) 000-0000;1;_", "(___) ___-____"},
        {"00/00/0000;1;*", "**.**.****"}, // '/' is the date separator
        {"00:00;1;_", "__:__"},
        {"\\A\\L-000;0; ", "AL-   "}, // escaped mask letters are literals
        {">LL_000;1;_", "__ ___"},    // '_' is a literal space, '>' takes no place
        {"9\\;9;1;_", "_;_"},         // an escaped ';' belongs to the mask
    };
    for (const auto& c : cases)
        EXPECT_EQ(emptyMaskText(layoutOf(c.designer)), QString::fromLatin1(c.empty)) << c.designer;
    EXPECT_TRUE(layoutOf("").isEmpty());
}

TEST(EditMaskLayout, ValueTextWithAndWithoutLiterals) {
    const MaskLayout phone = layoutOf("!(999) 000-0000;1;_");
    EXPECT_EQ(maskValueText("(555) 123-4567", phone, true), "(555) 123-4567");
    EXPECT_EQ(maskValueText("(555) 123-4567", phone, false), "5551234567");
    // Blanks read as spaces where literals are kept, and are left out where they are not.
    EXPECT_EQ(maskValueText("(55_) 1__-____", phone, true), "(55 ) 1  -");
    EXPECT_EQ(maskValueText("(55_) 1__-____", phone, false), "551");
    EXPECT_EQ(maskValueText("(___) ___-____", phone, false), "");
    // A text that does not line up with the mask is taken as it is.
    EXPECT_EQ(maskValueText("5551234567", phone, false), "5551234567");
}
