// Qt key codes to the virtual-key codes the dialog logic speaks.
#ifndef QUILL_UI_QT_KEYMAP_H_
#define QUILL_UI_QT_KEYMAP_H_

// The virtual-key code of a Qt::Key, 0 when it has none (the key then goes
// straight to Qt's own handling).
int QtKeyToVk(int qtKey);

#endif  // QUILL_UI_QT_KEYMAP_H_
