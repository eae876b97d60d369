#include "hosts/windows/windows_spooler.h"

#include <windows.h>
#include <winspool.h>

#include <limits>
#include <string>

namespace vardeln::windows {
namespace {

class WindowsSpooler : public Spooler {
 public:
  ~WindowsSpooler() override {
    if (document_started_) ::EndDocPrinter(printer_);
    if (printer_ != nullptr) ::ClosePrinter(printer_);
  }

  bool StartJob(std::string_view name) override {
    DWORD length = 0;
    ::GetDefaultPrinterW(nullptr, &length);
    if (length == 0) return false;
    std::wstring printer(length, L'\0');
    if (::GetDefaultPrinterW(printer.data(), &length) == 0) return false;
    if (::OpenPrinterW(printer.data(), &printer_, nullptr) == 0) {
      printer_ = nullptr;
      return false;
    }
    std::wstring document(name.begin(), name.end());
    std::wstring datatype = L"RAW";
    DOC_INFO_1W info{document.data(), nullptr, datatype.data()};
    if (::StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&info)) == 0) return false;
    document_started_ = true;
    return true;
  }

  bool Write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const auto part = static_cast<DWORD>(
          std::min<std::size_t>(bytes.size(), std::numeric_limits<DWORD>::max() / 2));
      DWORD written = 0;
      if (::WritePrinter(printer_, const_cast<char*>(bytes.data()), part, &written) == 0 ||
          written == 0) {
        return false;
      }
      bytes.remove_prefix(written);
    }
    return true;
  }

  bool EndJob() override {
    const bool ended = document_started_ && ::EndDocPrinter(printer_) != 0;
    document_started_ = false;
    const bool closed = ::ClosePrinter(printer_) != 0;
    printer_ = nullptr;
    return ended && closed;
  }

 private:
  HANDLE printer_ = nullptr;
  bool document_started_ = false;
};

}  // namespace

std::unique_ptr<Spooler> MakeWindowsSpooler() {
  return std::make_unique<WindowsSpooler>();
}

}  // namespace vardeln::windows
