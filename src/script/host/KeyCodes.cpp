/*
 * Translates between Qt key numbers and the virtual-key numbers scripts use, in both directions.
 * Each direction first passes letters and digits through unchanged, since their values agree in
 * both numberings, then maps the function keys F1 to F24 by offset, and finally searches the
 * shared table kPairs; anything left unmatched gives 0.
 */
#include "script/host/KeyCodes.h"

#include <Qt>

#include <utility>

namespace orv::host {

namespace {

// Keys whose codes differ between the two numberings. Letters and digits share theirs
// (Qt::Key_A is 65, Qt::Key_0 is 48).
constexpr std::pair<int, int> kPairs[] = {
    {Qt::Key_Backspace, 8},      {Qt::Key_Tab, 9},           {Qt::Key_Backtab, 9},
    {Qt::Key_Return, 13},        {Qt::Key_Enter, 13},        {Qt::Key_Shift, 16},
    {Qt::Key_Control, 17},       {Qt::Key_Alt, 18},          {Qt::Key_Pause, 19},
    {Qt::Key_CapsLock, 20},      {Qt::Key_Escape, 27},       {Qt::Key_Space, 32},
    {Qt::Key_PageUp, 33},        {Qt::Key_PageDown, 34},     {Qt::Key_End, 35},
    {Qt::Key_Home, 36},          {Qt::Key_Left, 37},         {Qt::Key_Up, 38},
    {Qt::Key_Right, 39},         {Qt::Key_Down, 40},         {Qt::Key_Print, 44},
    {Qt::Key_Insert, 45},        {Qt::Key_Delete, 46},       {Qt::Key_Meta, 91},
    {Qt::Key_Menu, 93},          {Qt::Key_NumLock, 144},     {Qt::Key_ScrollLock, 145},
    {Qt::Key_Semicolon, 186},    {Qt::Key_Equal, 187},       {Qt::Key_Comma, 188},
    {Qt::Key_Minus, 189},        {Qt::Key_Period, 190},      {Qt::Key_Slash, 191},
    {Qt::Key_QuoteLeft, 192},    {Qt::Key_BracketLeft, 219}, {Qt::Key_Backslash, 220},
    {Qt::Key_BracketRight, 221}, {Qt::Key_Apostrophe, 222},
};

} // namespace

int virtualKeyOf(int qtKey) {
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey;
    // F1 to F24 are consecutive in both numberings, so the offset carries over: Qt::Key_F5 gives
    // 112 + 4 = 116.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 112 + (qtKey - Qt::Key_F1);
    for (const auto& [qt, vk] : kPairs)
        if (qt == qtKey)
            return vk;
    return 0;
}

int qtKeyOf(int virtualKey) {
    if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9'))
        return virtualKey;
    if (virtualKey >= 112 && virtualKey < 112 + 24)
        return Qt::Key_F1 + (virtualKey - 112);
    // The first pair with this code wins, so 9 gives Qt::Key_Tab rather than Key_Backtab, and 13
    // gives Key_Return rather than Key_Enter.
    for (const auto& [qt, vk] : kPairs)
        if (vk == virtualKey)
            return qt;
    return 0;
}

} // namespace orv::host
