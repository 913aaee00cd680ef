/*
 * Turns a Qt key code into the virtual-key code the dialog logic uses, or 0 when there is none.
 * Letters and digits pass through unchanged, F1 to F24 are worked out by offset, and every other
 * key is found by a linear scan of a fixed pair table.
 */
#include "ui/qt/keymap.h"

#include <Qt>

namespace {

struct StKeyPair {
  int qt;
  int vk;
};

// Tab and Backtab share one code, as do Return and Enter, so a code cannot be turned back into a
// single Qt key.
constexpr StKeyPair kKeys[] = {
    {Qt::Key_Backspace, 0x08}, {Qt::Key_Tab, 0x09},     {Qt::Key_Backtab, 0x09},
    {Qt::Key_Return, 0x0D},    {Qt::Key_Enter, 0x0D},   {Qt::Key_Shift, 0x10},
    {Qt::Key_Control, 0x11},   {Qt::Key_Alt, 0x12},     {Qt::Key_Pause, 0x13},
    {Qt::Key_CapsLock, 0x14},  {Qt::Key_Escape, 0x1B},  {Qt::Key_Space, 0x20},
    {Qt::Key_PageUp, 0x21},    {Qt::Key_PageDown, 0x22}, {Qt::Key_End, 0x23},
    {Qt::Key_Home, 0x24},      {Qt::Key_Left, 0x25},    {Qt::Key_Up, 0x26},
    {Qt::Key_Right, 0x27},     {Qt::Key_Down, 0x28},    {Qt::Key_Print, 0x2C},
    {Qt::Key_Insert, 0x2D},    {Qt::Key_Delete, 0x2E},  {Qt::Key_Menu, 0x5D},
};

}  // namespace

int QtKeyToVk(int qtKey) {
  if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
    return qtKey;  // the letters and digits share their codes
  // Qt numbers F1 to F24 consecutively, so Key_F3 gives 0x70 + 2 = 0x72.
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 0x70 + (qtKey - Qt::Key_F1);
  for (const StKeyPair& k : kKeys)
    if (k.qt == qtKey) return k.vk;
  return 0;
}
