// A small script class for the tests of what the machine reads from classes' traits
// (describeType, typed objects in AMF).
#pragma once

#include <vector>

#include "tools/swfwriter/abc_writer.h"

namespace swf::avm2::test {

// class Shape1 { public var x:Number; public const k; private var secret;
//   public function m(a, b):void {} public function get g():Boolean {} }
inline std::vector<uint8_t> shapeClass() {
  swfwriter::AbcWriter abc;
  swfwriter::Code empty;
  empty.op(0x47);  // returnvoid
  auto method = [&](uint32_t params) {
    uint32_t m = abc.method(params);
    abc.body(m, empty, 1, params + 1);
    return m;
  };
  uint32_t iinit = method(0), cinit = method(0), m = method(2), g = method(0);
  abc.returns(m, abc.publicName("void"));
  abc.returns(g, abc.publicName("Boolean"));
  uint32_t name = abc.publicName("Shape1"), object = abc.publicName("Object");
  std::vector<swfwriter::AbcTraitSpec> traits = {
      {abc.publicName("x"), 0, 1, abc.publicName("Number"), 0, 0},
      {abc.publicName("k"), 6, 2, 0, 0, 0},
      {abc.qname(abc.ns(0x05, ""), "secret"), 0, 3, 0, 0, 0},
      {abc.publicName("m"), 1, 0, 0, m, 0},
      {abc.publicName("g"), 2, 0, 0, g, 0},
  };
  uint32_t cls = abc.addClass(name, object, iinit, cinit, traits);
  uint32_t init = abc.method();
  swfwriter::Code script;  // getlocal0, pushscope, getscopeobject 0, getlex Object, newclass, initproperty Shape1
  script.op(0xD0).op(0x30).op(0x65).u8(0).op(0x60).u30(object);
  script.op(0x58).u30(cls).op(0x68).u30(name).op(0x47);
  abc.body(init, script, 4, 1, 2);
  abc.script(init, {{name, 4, 1, 0, cls, 0}});
  return abc.finish();
}

}  // namespace swf::avm2::test
