#pragma once
// Key codes, shift states and cursors between Qt and the class library's numbering.

#include <QCursor>
#include <QKeyEvent>

#include "platform/forms/controls.h"

enum : uint32_t { MK_LBUTTON = 0x1, MK_RBUTTON = 0x2, MK_SHIFT = 0x4, MK_CONTROL = 0x8, MK_MBUTTON = 0x10, MK_ALT = 0x20, MK_DOUBLE = 0x40 };

TShiftState KeysToShiftState(uint32_t keys);
uint32_t ShiftStateToKeys(TShiftState s);
TShiftState ShiftStateFromQt(Qt::KeyboardModifiers m, Qt::MouseButtons b = Qt::NoButton);
// The modifier state of the input event being handled.
TShiftState KeyboardShiftState();
void SetKeyboardShiftState(TShiftState s);
uint16_t VirtualKeyFromQt(const QKeyEvent* e);
int QtKeyFromVirtualKey(uint16_t vk);
QCursor ToQtCursor(TCursor c);
