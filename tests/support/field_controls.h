#pragma once
// The controls of a table editor's fields, found through the window's bindings by the fields' keys.

#include "windows/table_editor.h"

class QComboBox;
class QFrame;
class QLabel;

namespace vok::test {

inline FlatEdit* edit(const TableEditor& window, const char* key) { return window.fieldRow(key).edit; }
inline QComboBox* list(const TableEditor& window, const char* key) { return window.fieldRow(key).list; }
inline ByteCheckBox* box(const TableEditor& window, const char* key) { return window.fieldRow(key).check; }
inline QFrame* swatch(const TableEditor& window, const char* key) { return window.fieldRow(key).swatch; }
inline QLabel* preview(const TableEditor& window, const char* key) { return window.fieldRow(key).preview; }

} // namespace vok::test
