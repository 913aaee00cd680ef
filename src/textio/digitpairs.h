// The two-digit table "00" to "99", for writing numbers two digits at a time.
// The record writer uses it for currency fractions and the export's number
// texts for whole numbers; pair k starts at kDigitPairs + 2 * k.
#ifndef QUILL_TEXTIO_DIGITPAIRS_H_
#define QUILL_TEXTIO_DIGITPAIRS_H_

inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

#endif  // QUILL_TEXTIO_DIGITPAIRS_H_
