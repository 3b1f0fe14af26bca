#include "swf/avm2/vm.h"
namespace swf::avm2 {
void installJsonClass(Vm&) {}
void installDictionaryClass(Vm&) {}
void installVectorClass(Vm&) {}
ClassObject* Vm::specialiseVector(ClassObject*) { return vectorClass; }
std::string xmlEscape(const std::string& s, bool) { return s; }
}
