// System's details: the capabilities a movie reads about the player and its machine, the
// settings flags (exactSettings, useCodepage), the clipboard and settings calls, and
// System.Product. The capabilities describe a Windows player with its usual features and a
// fixed screen, so that movies play alike on every machine.
#include "swf/avm1/builtins.h"

namespace swf::avm1 {
namespace {

Value nothing(Machine&, Object*, const Value&, Args&) { return Value(); }

// allowDomain answers whether it was given a domain at all.
Value allowDomain(Machine&, Object*, const Value&, Args& a) { return Value(!a.empty()); }

Value setClipboard(Machine& m, Object*, const Value&, Args& a) {
  if (a.empty()) return Value(false);
  if (m.ports().clipboard) m.ports().clipboard->setText(m.toString(a[0]));
  return Value(true);
}

void installCapabilities(Machine& m, Object* caps) {
  struct Text {
    const char* name;
    const char* value;
  };
  for (Text t : {Text{"os", "Windows XP"},
                 {"manufacturer", "Adobe Windows"},
                 {"playerType", "ActiveX"},
                 {"language", "en"},
                 {"screenColor", "color"}})
    m.defineOwn(caps, t.name, Value(t.value), DontEnum);
  struct Number {
    const char* name;
    double value;
  };
  for (Number n :
       {Number{"screenResolutionX", 1536}, {"screenResolutionY", 864}, {"screenDPI", 72}, {"pixelAspectRatio", 1}})
    m.defineOwn(caps, n.name, Value(n.value), DontEnum);
  struct Flag {
    const char* name;
    bool value;
  };
  for (Flag f : {Flag{"localFileReadDisable", false},
                 {"isDebugger", false},
                 {"hasVideoEncoder", true},
                 {"hasStreamingVideo", true},
                 {"hasStreamingAudio", true},
                 {"hasScreenPlayback", false},
                 {"hasScreenBroadcast", false},
                 {"hasPrinting", true},
                 {"hasMP3", true},
                 {"hasEmbeddedVideo", true},
                 {"hasAudioEncoder", true},
                 {"hasAudio", true},
                 {"hasAccessibility", true},
                 {"avHardwareDisable", false},
                 {"windowlessDisable", false},
                 {"hasIME", true},
                 {"hasTLS", true}})
    m.defineOwn(caps, f.name, Value(f.value), DontEnum);
  // The summary a player sends its server: the same facts, URL-encoded.
  m.defineOwn(caps, "serverString",
              Value("A=t&SA=t&SV=t&EV=t&MP3=t&AE=t&VE=t&ACC=t&PR=t&SP=f&SB=f&DEB=f&V=WIN%208%2C0%2C0%2C0&M=Adobe%"
                    "20Windows&R=1536x864&DP=72&COL=color&AR=1.0&OS=Windows%20XP&L=en&PT=ActiveX&AVD=f&LFD=f&WD=f"),
              DontEnum);
}

}  // namespace

void installSystemDetails(Machine& m) {
  Value system = m.getOf(m.global(), "System");
  if (!system.isObject()) return;
  Value caps = m.getOf(system.o, "capabilities");
  if (caps.isObject()) installCapabilities(m, caps.o);
  m.defineOwn(system.o, "exactSettings", Value(m.version() >= 7), DontEnum | kOnlySwf6Up);
  method(m, system.o, "setClipboard", setClipboard);
  method(m, system.o, "showSettings", nothing);
  Value security = m.getOf(system.o, "security");
  if (security.isObject()) method(m, security.o, "allowDomain", allowDomain);
  Object* productProto = m.newObject();
  Object* product = m.newFunction(nothing);
  m.defineOwn(product, "prototype", Value(productProto), DontEnum | DontDelete);
  m.defineOwn(productProto, "constructor", Value(product), DontEnum | DontDelete);
  method(m, productProto, "launch", nothing);
  method(m, productProto, "download", nothing);
  m.defineOwn(system.o, "Product", Value(product), DontEnum);
}

}  // namespace swf::avm1
