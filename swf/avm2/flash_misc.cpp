// The smaller player packages: flash.system (System, Security, ApplicationDomain),
// flash.ui (Mouse), flash.external (ExternalInterface, unavailable here), flash.text.Font
// (no device fonts listed) and flash.media's Sound, SoundChannel and SoundMixer as silent
// stand-ins until the audio layer serves scripts.
#include "swf/avm2/flash_runtime.h"

namespace swf::avm2 {

namespace {

Value noop(Vm&, const Value&, const Value*, int) { return Value(); }
Value falseFn(Vm&, const Value&, const Value*, int) { return Value::boolean(false); }
Value zeroFn(Vm&, const Value&, const Value*, int) { return Value::integer(0); }
Value nullFn(Vm&, const Value&, const Value*, int) { return Value::null(); }
// Every memory getter reports the heap's object count times 64, so 1000 live objects read as
// 64000.
Value memory(Vm& vm, const Value&, const Value*, int) { return Value::number(double(vm.heap.count()) * 64); }

// The one instance of a class that has one (ApplicationDomain.currentDomain ...), kept on the class.
Value singleton(Vm& vm, const char* className) {
  static const char* const kKey =
      "\x01"
      "current";
  ClassObject* cls = vm.findClass(className);
  if (const Value* v = cls->dyn.find(kKey)) return *v;
  Value d = Value::object(vm.newInstanceShell(cls));
  cls->dyn.set(kKey, d);
  cls->dyn.setDontEnum(kKey, true);
  return d;
}

Value setClipboard(Vm& vm, const Value&, const Value* a, int c) {
  // Only null is refused, with TypeError 2007; any other argument is accepted and nothing is
  // written anywhere.
  if (arg(a, c, 0).isNull()) vm.throwError("TypeError", 2007, "Parameter string must be non-null.");
  return Value();
}

// A movie that may use the network plays in the local-with-network sandbox.
Value sandboxType(Vm& vm, const Value&, const Value*, int) {
  FlashRuntime* rt = runtimeOf(vm);
  // Any missing link (no runtime, no movie, no FileAttributes) counts as no network use, giving
  // localWithFile.
  bool network = rt && rt->movie && rt->movie->fileAttributes && rt->movie->fileAttributes->useNetwork();
  return Value::string(network ? "localWithNetwork" : "localWithFile");
}

// A channel starts with a transform of its own (full volume, centred).
Value channelSoundTransform(Vm& vm, const Value& s, const Value*, int) {
  // A non-object receiver gets null. The transform is made on first read with no constructor
  // arguments and cached on the channel. The soundTransform setter from storedProperty writes this
  // same \x01-prefixed key, so an assigned value is what later reads return.
  if (!s.isObject()) return Value::null();
  static const char* const kKey =
      "\x01"
      "soundTransform";
  if (const Value* v = s.o->dyn.find(kKey)) return *v;
  Value t = vm.constructInstance(vm.findClass("flash.media.SoundTransform"), nullptr, 0);
  s.o->dyn.set(kKey, t);
  s.o->dyn.setDontEnum(kKey, true);
  return t;
}

// SoundMixer's settings, kept on the class: bufferTime (seconds, 5 until set, an int) and the
// global soundTransform (a SoundTransform of its own until set).
Value mixerGet(Vm& vm, const Value& self, const Value*, int) {
  // One function serves both properties: the member's own name, read from vm.nativeMethod, picks
  // the stored key and the default.
  const std::string& name = vm.nativeMethod->name;
  if (!self.isObject()) return Value();
  if (const Value* v = self.o->dyn.find("\x01" + name)) return *v;
  // The default of 5 is returned without being stored, so bufferTime stays unset until it is
  // assigned.
  if (name == "bufferTime") return Value::integer(5);
  // Any other name (soundTransform) gets a fresh SoundTransform that is stored, so repeated reads
  // return the same object.
  Value t = vm.constructInstance(vm.findClass("flash.media.SoundTransform"), nullptr, 0);
  self.o->dyn.set("\x01" + name, t);
  self.o->dyn.setDontEnum("\x01" + name, true);
  return t;
}
Value mixerSet(Vm& vm, const Value& self, const Value* a, int c) {
  const std::string& name = vm.nativeMethod->name;
  if (!self.isObject()) return Value();
  // bufferTime is coerced with vm.toInt before it is stored; soundTransform keeps the argument as
  // given, null included.
  Value v = name == "bufferTime" ? Value::integer(vm.toInt(arg(a, c, 0))) : arg(a, c, 0);
  self.o->dyn.set("\x01" + name, v);
  self.o->dyn.setDontEnum("\x01" + name, true);
  return Value();
}

// Both getters hand out the per-class singleton, so every currentDomain read gives the same
// object.
Value currentDomain(Vm& vm, const Value&, const Value*, int) { return singleton(vm, "flash.system.ApplicationDomain"); }
Value currentSecurityDomain(Vm& vm, const Value&, const Value*, int) {
  return singleton(vm, "flash.system.SecurityDomain");
}

// The screen swfrender stands for, as the reference machine reported it.
Value capability(Vm& vm, const Value&, const Value*, int) {
  const std::string& name = vm.nativeMethod->name;
  // Each listed name gets a fixed answer that does not depend on the host machine.
  if (name == "screenResolutionX") return Value::integer(1536);
  if (name == "screenResolutionY") return Value::integer(864);
  if (name == "screenDPI") return Value::integer(72);
  if (name == "pixelAspectRatio") return Value::integer(1);
  if (name == "playerType") return Value::string("StandAlone");
  if (name == "language") return Value::string("en");
  if (name == "os") return Value::string("Windows 10");
  if (name == "version") return Value::string("WIN 32,0,0,465");
  if (name == "manufacturer") return Value::string("Adobe Windows");
  // Of the remaining names only these four read true; avHardwareDisable, hasIME,
  // isEmbeddedInAcrobat and any unlisted name read false.
  return Value::boolean(name == "isDebugger" || name == "hasAudio" || name == "hasMP3" ||
                        name == "localFileReadDisable");
}
Value findDefinition(Vm& vm, const std::string& name, bool* found) {
  // A class name is tried first; for example, flash.display.Sprite resolves to its class object.
  if (ClassObject* c = vm.findClass(name)) {
    *found = true;
    return Value::object(c);
  }
  Name n = vm.publicName(name);
  // A name with no dot may also name a global, read through getProperty on the holder that
  // findGlobal found. A dotted name that is not a class is reported as not found, and found is
  // written on every path.
  size_t dot = name.rfind('.');
  Value holder;
  if (dot == std::string::npos && vm.findGlobal(n, &holder)) {
    *found = true;
    return vm.getProperty(holder, n);
  }
  *found = false;
  return Value();
}
Value hasDefinition(Vm& vm, const Value&, const Value* a, int c) {
  bool found = false;
  // Null or undefined answers false without a lookup.
  if (arg(a, c, 0).isNullish()) return Value::boolean(false);
  // Errors thrown while converting the name or reading the global count as not found, so
  // hasDefinition does not pass on a ScriptThrow.
  try {
    findDefinition(vm, vm.toString(arg(a, c, 0)), &found);
  } catch (const ScriptThrow&) {
    found = false;
  }
  return Value::boolean(found);
}
Value getDefinition(Vm& vm, const Value&, const Value* a, int c) {
  // Unlike hasDefinition, a null argument is converted to a string and looked up, and conversion
  // errors propagate.
  std::string name = vm.toString(arg(a, c, 0));
  bool found = false;
  Value v = findDefinition(vm, name, &found);
  // The message uses the name as converted, e.g. Variable Foo is not defined.
  if (!found) vm.throwError("ReferenceError", 1065, "Variable " + name + " is not defined.");
  return v;
}
Value playSound(Vm& vm, const Value&, const Value*, int) {
  // Each play() returns a new SoundChannel that has no link to the Sound; the Sound itself is left
  // unchanged.
  return vm.constructInstance(vm.findClass("flash.media.SoundChannel"), nullptr, 0);
}

}  // namespace

void installFlashMisc(Vm& vm) {
  ClassObject* ext = vm.defineClass("flash.external", "ExternalInterface", vm.objectClass, nullptr);
  // ExternalInterface always reports itself unavailable, and its calls return undefined.
  vm.getter(ext, "available", falseFn, true);
  vm.method(ext, "addCallback", noop, 2, true);
  vm.method(ext, "call", noop, 1, true);
  ClassObject* mouse = vm.defineClass("flash.ui", "Mouse", vm.objectClass, nullptr);
  vm.method(mouse, "hide", noop, 0, true);
  vm.method(mouse, "show", noop, 0, true);
  ClassObject* security = vm.defineClass("flash.system", "Security", vm.objectClass, nullptr);
  vm.method(security, "allowDomain", noop, 0, true);
  vm.method(security, "allowInsecureDomain", noop, 0, true);
  // sandboxType is computed on each read, so it follows the current movie's FileAttributes.
  vm.getter(security, "sandboxType", sandboxType, true);

  ClassObject* system = vm.defineClass("flash.system", "System", vm.objectClass, nullptr);
  // All four memory getters share one function and return the same number.
  for (const char* m : {"totalMemory", "privateMemory", "freeMemory", "totalMemoryNumber"})
    vm.getter(system, m, memory, true);
  vm.method(system, "setClipboard", setClipboard, 1, true);
  for (const char* m : {"gc", "pause", "resume", "pauseForGCIfCollectionImminent", "exit"})
    vm.method(system, m, noop, 0, true);

  ClassObject* domain = vm.defineClass("flash.system", "ApplicationDomain", vm.objectClass, nullptr);
  // Constructing an ApplicationDomain runs a native initializer that does nothing; parentDomain
  // always reads null.
  domain->nativeInit = noop;
  vm.getter(domain, "currentDomain", currentDomain, true);
  vm.getter(domain, "parentDomain", nullFn);
  // The definition lookups ignore the receiving domain, so every ApplicationDomain instance sees
  // the same classes and globals of the machine.
  vm.method(domain, "hasDefinition", hasDefinition, 1);
  vm.method(domain, "getDefinition", getDefinition, 1);

  ClassObject* securityDomain = vm.defineClass("flash.system", "SecurityDomain", vm.objectClass, nullptr);
  securityDomain->nativeInit = noop;
  vm.getter(securityDomain, "currentDomain", currentSecurityDomain, true);
  ClassObject* caps = vm.defineClass("flash.system", "Capabilities", vm.objectClass, nullptr);
  // These sixteen names share capability, which switches on the member name.
  for (const char* m : {"screenResolutionX", "screenResolutionY", "screenDPI", "pixelAspectRatio", "playerType",
                        "language", "os", "version", "manufacturer", "isDebugger", "hasAudio", "hasMP3",
                        "localFileReadDisable", "avHardwareDisable", "hasIME", "isEmbeddedInAcrobat"})
    vm.getter(caps, m, capability, true);

  // Sound and SoundChannel extend EventDispatcher, looked up here, so installFlashEvents must have
  // run first.
  ClassObject* dispatcher = vm.findClass("flash.events.EventDispatcher");
  ClassObject* sound = vm.defineClass("flash.media", "Sound", dispatcher, nullptr, ObjKind::Plain, true);
  // Together with the do-nothing load and close, a Sound never reports bytes or a length and never
  // dispatches a load event.
  for (const char* m : {"bytesLoaded", "bytesTotal", "length"}) vm.getter(sound, m, zeroFn);
  vm.getter(sound, "id3", nullFn);
  vm.getter(sound, "url", nullFn);
  vm.getter(sound, "isBuffering", falseFn);
  vm.method(sound, "load", noop, 1);
  vm.method(sound, "close", noop, 0);
  vm.method(sound, "play", playSound, 0);
  ClassObject* channel = vm.defineClass("flash.media", "SoundChannel", dispatcher, nullptr, ObjKind::Plain, true);
  for (const char* m : {"position", "leftPeak", "rightPeak"}) vm.getter(channel, m, zeroFn);
  vm.method(channel, "stop", noop, 0);
  // storedProperty gives channels a null default and a setter. The getter defined next reads that
  // setter's key and makes a SoundTransform when the key is empty.
  storedProperty(vm, channel, "soundTransform", Value::null());
  vm.getter(channel, "soundTransform", channelSoundTransform);
  ClassObject* mixer = vm.defineClass("flash.media", "SoundMixer", vm.objectClass, nullptr);
  vm.method(mixer, "stopAll", noop, 0, true);
  vm.method(mixer, "computeSpectrum", noop, 1, true);
  vm.method(mixer, "areSoundsInaccessible", falseFn, 0, true);
  // The getter and setter pairs for both mixer settings share mixerGet and mixerSet, which tell
  // the properties apart by the called member's name.
  vm.getter(mixer, "bufferTime", mixerGet, true);
  vm.setter(mixer, "bufferTime", mixerSet, true);
  vm.getter(mixer, "soundTransform", mixerGet, true);
  vm.setter(mixer, "soundTransform", mixerSet, true);
}

}  // namespace swf::avm2
