// Exact reading of yen amounts into the host's currency values.
//
// Ledger files give amounts as JSON numbers or decimal strings. They are
// read digit by digit into ten-thousandths of a yen, never through binary
// floating point, so 0.1 is exactly 1000.
#ifndef QUILL_HOSTSTUB_CURRENCY_H_
#define QUILL_HOSTSTUB_CURRENCY_H_

#include <string_view>

#include "host/records.h"
#include "hoststub/status.h"

// Reads `text`: an optional "-", digits, optionally "." and digits, and,
// when `allowExponent`, optionally "e" or "E", a sign and digits (the form of
// a JSON number). At most four fraction digits (after the exponent is
// applied), and the value must fit a currency value; an error naming the
// reason otherwise (*out is then left as it was).
StHostStatus HostParseCurrency(std::string_view text, bool allowExponent, CY* out);

#endif  // QUILL_HOSTSTUB_CURRENCY_H_
