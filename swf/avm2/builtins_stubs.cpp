#include "swf/avm2/vm.h"
namespace swf::avm2 {
void installJsonClass(Vm&) {}
void installDictionaryClass(Vm&) {}
}
