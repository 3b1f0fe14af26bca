#include "swf/avm2/vm.h"
namespace swf::avm2 {
void installDictionaryClass(Vm&) {}
}
