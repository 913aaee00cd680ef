/*
 * Windows has no per-process file size limit, so nothing is set.
 */
#include "support/size_limit.h"

FileSizeLimit::FileSizeLimit(std::size_t) {}

FileSizeLimit::~FileSizeLimit() {}
