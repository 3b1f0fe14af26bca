// The smaller player packages: flash.system (Capabilities, System, Security),
// flash.ui (Keyboard, Mouse), flash.external (ExternalInterface, unavailable here).
#include "swf/avm2/flash_runtime.h"

namespace swf::avm2 {

namespace {

Value noop(Vm&, const Value&, const Value*, int) { return Value(); }
Value falseFn(Vm&, const Value&, const Value*, int) { return Value::boolean(false); }

}  // namespace

void installFlashMisc(Vm& vm) {
  ClassObject* ext = vm.defineClass("flash.external", "ExternalInterface", vm.objectClass, nullptr);
  vm.getter(ext, "available", falseFn, true);
  vm.method(ext, "addCallback", noop, 2, true);
  vm.method(ext, "call", noop, 1, true);
  ClassObject* mouse = vm.defineClass("flash.ui", "Mouse", vm.objectClass, nullptr);
  vm.method(mouse, "hide", noop, 0, true);
  vm.method(mouse, "show", noop, 0, true);
  ClassObject* security = vm.defineClass("flash.system", "Security", vm.objectClass, nullptr);
  vm.method(security, "allowDomain", noop, 0, true);
  vm.method(security, "allowInsecureDomain", noop, 0, true);
}

}  // namespace swf::avm2
