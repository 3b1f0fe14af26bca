// describeType on a script class assembled here: what the player lists of it, from its traits.
#include <gtest/gtest.h>

#include "swf/avm2/tests/sample_class.h"
#include "swf/avm2/vm.h"

namespace swf::avm2 {
namespace {

using test::shapeClass;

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
