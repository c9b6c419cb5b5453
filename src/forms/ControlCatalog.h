// The control classes that forms.xml can name: how each is created and which attributes it
// reads, in reading order.
#pragma once

#include "forms/AttributeApplier.h"

#include <QString>

#include <vector>

class QWidget;

namespace orv {

// Groups of the attributes that many classes share (applied after a class's own).
enum CommonGroup : int {
    GroupFont = 1 << 0,        // FontName, FontHeight, FontSize, FontColor, FontStyle
    GroupTab = 1 << 1,         // TabStop, TabOrder
    GroupAlignment = 1 << 2,   // Alignment
    GroupBevel = 1 << 3,       // BevelInner, BevelOuter, BevelKind
    GroupBorder = 1 << 4,      // BorderStyle
    GroupFaceColor = 1 << 5,   // Color, default button face
    GroupWindowColor = 1 << 6, // Color, default window background
    GroupNoPointer = 1 << 7,   // Cursor, BiDiMode, Hint and ShowHint are not read
    GroupPanelLook = 1 << 8,   // bevel and frame defaults of a panel
    GroupEditLike = 1 << 9,    // edit extras: remembers font colour, style and cursor
};

struct ControlClass {
    const char* element;                 // element name in forms.xml
    QWidget* (*create)(QWidget* parent); // makes the control inside `parent`
    std::vector<AttrSpec> attributes;    // own attributes, in reading order
    int common = 0;                      // set of CommonGroup
    bool container = false;              // may hold child elements
};

// The class an element names, or nullptr (unknown elements create nothing).
const ControlClass* findControlClass(const QString& element);

// Every class, for tests and tools.
const std::vector<ControlClass>& controlClasses();

} // namespace orv
