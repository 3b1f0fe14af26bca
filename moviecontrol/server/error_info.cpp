#include "moviecontrol/server/error_info.h"

#include <oleauto.h>

#include "moviecontrol/com_ptr.h"
#include "moviecontrol/movie_control.h"
#include "win/utf16.h"

namespace moviecontrol {

HRESULT Fail(HRESULT hr, const std::string& text) {
  ComPtr<ICreateErrorInfo> create;
  if (FAILED(CreateErrorInfo(create.Put()))) return hr;
  std::wstring wide = win::Widen(text);
  create->SetGUID(kIid);
  create->SetSource(const_cast<LPOLESTR>(kVersionIndependentProgId));
  create->SetDescription(const_cast<LPOLESTR>(wide.c_str()));
  ComPtr<IErrorInfo> info;
  if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(info.Put()))))
    SetErrorInfo(0, info.Get());
  return hr;
}

HRESULT Succeed() {
  SetErrorInfo(0, nullptr);
  return S_OK;
}

std::string SystemMessage(DWORD code) {
  wchar_t* buffer = nullptr;
  DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  DWORD n = FormatMessageW(flags, nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  if (n == 0 || !buffer) return "error " + std::to_string(code);
  std::wstring text(buffer, n);
  LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
  return win::Narrow(text);
}

}  // namespace moviecontrol
