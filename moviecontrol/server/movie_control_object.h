// The COM object behind the control's class identifier: reference counting, the dual
// interface's properties and methods, and error info for hosts. What it shows and plays is
// the MovieView's business; this class checks arguments, keeps the settings and turns
// failures into HRESULTs with a readable text.
#pragma once

#include <windows.h>

#include <deque>
#include <memory>
#include <string>

#include "moviecontrol/com_ptr.h"
#include "moviecontrol/movie_control.h"
#include "moviecontrol/server/host_ports.h"
#include "moviecontrol/server/movie_view.h"
#include "moviecontrol/server/settings.h"

namespace moviecontrol {

class MovieControl final : public IMovieControl, public ISupportErrorInfo {
 public:
  static HRESULT Create(REFIID iid, void** out);

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // IDispatch (dispatch.cpp)
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* exception, UINT* argError) override;

  // ISupportErrorInfo
  HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID iid) override;

  // IMovieControl
  HRESULT STDMETHODCALLTYPE get_Movie(BSTR* path) override;
  HRESULT STDMETHODCALLTYPE put_Movie(BSTR path) override;
  HRESULT STDMETHODCALLTYPE get_Quality(long* quality) override;
  HRESULT STDMETHODCALLTYPE put_Quality(long quality) override;
  HRESULT STDMETHODCALLTYPE get_TotalFrames(long* frames) override;
  HRESULT STDMETHODCALLTYPE get_CurrentFrame(long* frame) override;
  HRESULT STDMETHODCALLTYPE get_Playing(VARIANT_BOOL* on) override;
  HRESULT STDMETHODCALLTYPE put_Playing(VARIANT_BOOL on) override;
  HRESULT STDMETHODCALLTYPE get_Loop(VARIANT_BOOL* on) override;
  HRESULT STDMETHODCALLTYPE put_Loop(VARIANT_BOOL on) override;
  HRESULT STDMETHODCALLTYPE GetText(DISPID id, BSTR* value) override;
  HRESULT STDMETHODCALLTYPE PutText(DISPID id, BSTR value) override;
  HRESULT STDMETHODCALLTYPE GetSwitch(DISPID id, VARIANT_BOOL* on) override;
  HRESULT STDMETHODCALLTYPE PutSwitch(DISPID id, VARIANT_BOOL on) override;
  HRESULT STDMETHODCALLTYPE Zoom(long percent) override;
  HRESULT STDMETHODCALLTYPE Play() override;
  HRESULT STDMETHODCALLTYPE Stop() override;
  HRESULT STDMETHODCALLTYPE Back() override;
  HRESULT STDMETHODCALLTYPE Forward() override;
  HRESULT STDMETHODCALLTYPE Rewind() override;
  HRESULT STDMETHODCALLTYPE GotoFrame(long frame) override;
  HRESULT STDMETHODCALLTYPE CreateControlWindow(HWND parent, int x, int y, int width, int height) override;
  HRESULT STDMETHODCALLTYPE SetBounds(int x, int y, int width, int height) override;
  HRESULT STDMETHODCALLTYPE GetControlWindow(HWND* window) override;
  HRESULT STDMETHODCALLTYPE SetEventSink(IMovieEvents* sink) override;

 private:
  MovieControl();
  ~MovieControl();
  HRESULT InvokeGet(DISPID id, VARIANT* result);
  HRESULT InvokePut(DISPID id, VARIANT* value);
  HRESULT InvokeMethod(DISPID id, DISPPARAMS* params);
  void QueueCommand(const std::string& command, const std::string& args);
  void DeliverCommands();

  LONG refs_ = 1;
  std::wstring moviePath_;
  long quality_ = kQualityHigh;
  // What a newly loaded movie starts with: Playing and Loop as last set, Play and Stop.
  bool playing_ = true;
  bool loop_ = true;
  Settings settings_;
  // What the movie reaches outside itself; it outlives the player the view holds.
  std::unique_ptr<MoviePorts> ports_;
  // fscommands wait here for the message loop; a movie that floods them loses the excess.
  struct Command {
    std::string command, args;
  };
  std::deque<Command> commands_;
  ComPtr<IMovieEvents> sink_;
  MovieView view_;
};

}  // namespace moviecontrol
