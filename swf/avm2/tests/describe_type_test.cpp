// describeType on a script class assembled here: what the player lists of it, from its traits.
#include <gtest/gtest.h>

#include "swf/avm2/vm.h"
#include "tools/swfwriter/abc_writer.h"

namespace swf::avm2 {
namespace {

using swfwriter::AbcTraitSpec;
using swfwriter::AbcWriter;
using swfwriter::Code;

// class Shape1 { public var x:Number; public const k; private var secret;
//   public function m(a, b):void {} public function get g():Boolean {} }
std::vector<uint8_t> shapeClass() {
  AbcWriter abc;
  Code empty;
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
  std::vector<AbcTraitSpec> traits = {
      {abc.publicName("x"), 0, 1, abc.publicName("Number"), 0, 0},
      {abc.publicName("k"), 6, 2, 0, 0, 0},
      {abc.qname(abc.ns(0x05, ""), "secret"), 0, 3, 0, 0, 0},
      {abc.publicName("m"), 1, 0, 0, m, 0},
      {abc.publicName("g"), 2, 0, 0, g, 0},
  };
  uint32_t cls = abc.addClass(name, object, iinit, cinit, traits);
  uint32_t init = abc.method();
  Code script;  // getlocal0, pushscope, getscopeobject 0, getlex Object, newclass, initproperty Shape1
  script.op(0xD0).op(0x30).op(0x65).u8(0).op(0x60).u30(object);
  script.op(0x58).u30(cls).op(0x68).u30(name).op(0x47);
  abc.body(init, script, 4, 1, 2);
  abc.script(init, {{name, 4, 1, 0, cls, 0}});
  return abc.finish();
}

std::string describe(Vm& vm, const Value& v) {
  Name n = vm.publicName("describeType");
  n.single = vm.internNs(kNsPackage, "flash.utils");
  Value holder;
  EXPECT_TRUE(vm.findGlobal(n, &holder));
  Value xml = vm.call(vm.getProperty(holder, n), Value(), &v, 1);
  return vm.toString(vm.callPublic(xml, "toXMLString", {}));
}

TEST(DescribeType, ListsAScriptClassesPublicMembers) {
  Vm vm;
  std::vector<uint8_t> abc = shapeClass();
  std::string error;
  ASSERT_TRUE(vm.loadAbc(abc.data(), abc.size(), false, &error)) << error;
  ClassObject* cls = vm.findClass("Shape1");
  ASSERT_NE(cls, nullptr);
  std::string ofClass = describe(vm, Value::object(cls));
  std::string ofInstance = describe(vm, vm.construct(Value::object(cls), nullptr, 0));
  const char* common[] = {
      "<extendsClass type=\"Object\"/>",
      "<variable name=\"x\" type=\"Number\"/>",
      "<constant name=\"k\" type=\"*\"/>",
      "<accessor name=\"g\" access=\"readonly\" type=\"Boolean\" declaredBy=\"Shape1\"/>",
      "<method name=\"m\" declaredBy=\"Shape1\" returnType=\"void\">",
      "<parameter index=\"2\" type=\"*\" optional=\"false\"/>",
  };
  for (const char* part : common) {
    EXPECT_NE(ofInstance.find(part), std::string::npos) << part << "\n" << ofInstance;
    EXPECT_NE(ofClass.find(part), std::string::npos) << part << "\n" << ofClass;
  }
  EXPECT_EQ(ofInstance.find("secret"), std::string::npos);
  EXPECT_EQ(ofInstance.find("hasOwnProperty"), std::string::npos);  // Object's AS3 methods are hidden
  EXPECT_EQ(ofInstance.rfind("<type name=\"Shape1\" base=\"Object\" isDynamic=\"false\" isFinal=\"false\" "
                             "isStatic=\"false\">",
                             0),
            0u)
      << ofInstance;
  EXPECT_EQ(
      ofClass.rfind("<type name=\"Shape1\" base=\"Class\" isDynamic=\"true\" isFinal=\"true\" isStatic=\"true\">", 0),
      0u)
      << ofClass;
  EXPECT_NE(ofClass.find("<accessor name=\"prototype\" access=\"readonly\" type=\"*\" declaredBy=\"Class\"/>"),
            std::string::npos);
  EXPECT_NE(ofClass.find("<factory type=\"Shape1\">"), std::string::npos);
}

TEST(DescribeType, NullAndUndefined) {
  Vm vm;
  EXPECT_EQ(describe(vm, Value::null()),
            "<type name=\"null\" isDynamic=\"false\" isFinal=\"true\" isStatic=\"false\"/>");
  EXPECT_EQ(describe(vm, Value()), "<type name=\"void\" isDynamic=\"false\" isFinal=\"true\" isStatic=\"false\"/>");
}

}  // namespace
}  // namespace swf::avm2
