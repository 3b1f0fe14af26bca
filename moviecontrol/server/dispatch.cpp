// IDispatch for the control without a type library: names map to DISPIDs through one
// table, and Invoke switches on the DISPID, converting arguments with VariantChangeType
// so scripting hosts may pass numbers as strings and the like.
#include <windows.h>
#include <oleauto.h>

#include "moviecontrol/com_ptr.h"
#include "moviecontrol/server/movie_control_object.h"

namespace moviecontrol {
namespace {

struct Member {
  const wchar_t* name;
  DISPID id;
};

constexpr Member kMembers[] = {
    {L"Movie", kDispMovie},
    {L"Quality", kDispQuality},
    {L"TotalFrames", kDispTotalFrames},
    {L"CurrentFrame", kDispCurrentFrame},
    {L"Playing", kDispPlaying},
    {L"Loop", kDispLoop},
    {L"WMode", kDispWMode},
    {L"Quality2", kDispQuality2},
    {L"Menu", kDispMenu},
    {L"Scale", kDispScale},
    {L"DeviceFont", kDispDeviceFont},
    {L"EmbedMovie", kDispEmbedMovie},
    {L"AllowScriptAccess", kDispAllowScriptAccess},
    {L"AllowNetworking", kDispAllowNetworking},
    {L"AllowFullScreen", kDispAllowFullScreen},
    {L"Zoom", kDispZoom},
    {L"Play", kDispPlay},
    {L"Stop", kDispStop},
    {L"Back", kDispBack},
    {L"Forward", kDispForward},
    {L"Rewind", kDispRewind},
    {L"GotoFrame", kDispGotoFrame},
};

bool IsMethod(DISPID id) { return id >= kDispZoom && id <= kDispGotoFrame; }
bool IsReadOnly(DISPID id) { return id == kDispTotalFrames || id == kDispCurrentFrame; }

// Converts `in` to `type` in `out`; the caller clears `out`.
HRESULT Coerce(VARIANT* in, VARTYPE type, VARIANT* out) {
  VariantInit(out);
  return VariantChangeType(out, in, 0, type);
}

// Copies the thread's error info into EXCEPINFO (and leaves it set for vtable-minded hosts).
HRESULT ToException(HRESULT hr, EXCEPINFO* exception) {
  if (!exception) return hr;
  ComPtr<IErrorInfo> info;
  if (GetErrorInfo(0, info.Put()) != S_OK || !info) return hr;
  *exception = EXCEPINFO{};
  exception->scode = hr;
  info->GetSource(&exception->bstrSource);
  info->GetDescription(&exception->bstrDescription);
  SetErrorInfo(0, info.Get());
  return DISP_E_EXCEPTION;
}

}  // namespace

HRESULT MovieControl::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT MovieControl::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info) *info = nullptr;
  return DISP_E_BADINDEX;
}

HRESULT MovieControl::GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (iid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  if (!names || !ids) return E_POINTER;
  HRESULT hr = S_OK;
  for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  // Only the member name itself is known; none of our members has named parameters.
  if (count > 1) hr = DISP_E_UNKNOWNNAME;
  if (count == 0) return hr;
  for (const Member& m : kMembers)
    if (names[0] && SameText(names[0], m.name)) {
      ids[0] = m.id;
      return hr;
    }
  return DISP_E_UNKNOWNNAME;
}

HRESULT MovieControl::Invoke(DISPID id, REFIID iid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                             EXCEPINFO* exception, UINT* argError) {
  if (iid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  DISPPARAMS none{};
  if (!params) params = &none;
  if (argError) *argError = 0;
  HRESULT hr;
  if (IsMethod(id)) {
    if (!(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
    hr = InvokeMethod(id, params);
  } else if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
    if (params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
    if (params->cNamedArgs != 1 || params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT) return DISP_E_PARAMNOTOPTIONAL;
    if (IsReadOnly(id)) return DISP_E_MEMBERNOTFOUND;
    hr = InvokePut(id, &params->rgvarg[0]);
  } else if (flags & (DISPATCH_PROPERTYGET | DISPATCH_METHOD)) {
    if (params->cArgs != 0) return DISP_E_BADPARAMCOUNT;
    VARIANT ignored;
    VariantInit(&ignored);
    hr = InvokeGet(id, result ? result : &ignored);
    VariantClear(&ignored);
  } else {
    return DISP_E_MEMBERNOTFOUND;
  }
  return FAILED(hr) ? ToException(hr, exception) : hr;
}

HRESULT MovieControl::InvokeGet(DISPID id, VARIANT* result) {
  VariantInit(result);
  switch (id) {
    case kDispMovie: result->vt = VT_BSTR; return get_Movie(&result->bstrVal);
    case kDispQuality: result->vt = VT_I4; return get_Quality(&result->lVal);
    case kDispTotalFrames: result->vt = VT_I4; return get_TotalFrames(&result->lVal);
    case kDispCurrentFrame: result->vt = VT_I4; return get_CurrentFrame(&result->lVal);
    case kDispPlaying: result->vt = VT_BOOL; return get_Playing(&result->boolVal);
    case kDispLoop: result->vt = VT_BOOL; return get_Loop(&result->boolVal);
    default: break;
  }
  if (settings_.IsSwitch(id)) {
    result->vt = VT_BOOL;
    return GetSwitch(id, &result->boolVal);
  }
  result->vt = VT_BSTR;
  HRESULT hr = GetText(id, &result->bstrVal);
  if (FAILED(hr)) result->vt = VT_EMPTY;
  return hr;
}

HRESULT MovieControl::InvokePut(DISPID id, VARIANT* value) {
  VARTYPE type = VT_BSTR;
  if (id == kDispQuality) type = VT_I4;
  if (id == kDispPlaying || id == kDispLoop || settings_.IsSwitch(id)) type = VT_BOOL;
  VARIANT v;
  HRESULT hr = Coerce(value, type, &v);
  if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
  switch (id) {
    case kDispMovie: hr = put_Movie(v.bstrVal); break;
    case kDispQuality: hr = put_Quality(v.lVal); break;
    case kDispPlaying: hr = put_Playing(v.boolVal); break;
    case kDispLoop: hr = put_Loop(v.boolVal); break;
    default: hr = type == VT_BOOL ? PutSwitch(id, v.boolVal) : PutText(id, v.bstrVal); break;
  }
  VariantClear(&v);
  return hr;
}

HRESULT MovieControl::InvokeMethod(DISPID id, DISPPARAMS* params) {
  bool takesNumber = id == kDispZoom || id == kDispGotoFrame;
  if (params->cArgs != (takesNumber ? 1u : 0u)) return DISP_E_BADPARAMCOUNT;
  if (params->cNamedArgs != 0) return DISP_E_NONAMEDARGS;
  long number = 0;
  if (takesNumber) {
    VARIANT v;
    if (FAILED(Coerce(&params->rgvarg[0], VT_I4, &v))) return DISP_E_TYPEMISMATCH;
    number = v.lVal;
  }
  switch (id) {
    case kDispZoom: return Zoom(number);
    case kDispPlay: return Play();
    case kDispStop: return Stop();
    case kDispBack: return Back();
    case kDispForward: return Forward();
    case kDispRewind: return Rewind();
    case kDispGotoFrame: return GotoFrame(number);
    default: return DISP_E_MEMBERNOTFOUND;
  }
}

}  // namespace moviecontrol
