// The Windows spooler behind Spooler (print_job.h): the default printer (GetDefaultPrinterW),
// opened with OpenPrinterW, one document of datatype RAW (StartDocPrinterW, WritePrinter,
// EndDocPrinter): the bytes go to the printer as written, as lp takes them on Unix.
#pragma once

#include <memory>

#include "hosts/windows/print_job.h"

namespace vardeln::windows {

std::unique_ptr<Spooler> MakeWindowsSpooler();

}  // namespace vardeln::windows
