// The words the data row and the asset kind file use for depreciation
// methods and declared asset kinds.
#ifndef QUILL_EXPORT_KINDWORDS_H_
#define QUILL_EXPORT_KINDWORDS_H_

#include <cstdint>

// The method text of an ordinary asset's row: "非償却資産" for
// Kind_NonDepreciable, otherwise by method code (every _Method but
// Method_LumpSum); "" for any other method.
const char* MethodText(std::int32_t kindNo, std::int16_t method);

// The declared asset kind for kinds Kind_First to Kind_Last; "" for every
// other number.
const char* DeclaredKindText(std::int32_t kindNo);

#endif  // QUILL_EXPORT_KINDWORDS_H_
