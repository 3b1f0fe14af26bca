// RegExp over std::regex (ECMAScript grammar), with the AS3 additions mapped onto it: the
// s flag (dot matches newlines), the x flag (white space in the pattern ignored) and
// named groups (?P<name>...), which become plain groups.
//
// std::regex backtracks recursively, so a long subject could exhaust the stack: subjects
// past kMaxSubject simply do not match.
#include <algorithm>
#include <regex>

#include "swf/avm2/strings.h"
#include "swf/avm2/vm.h"

namespace swf::avm2 {

namespace {

// Compared with the UTF-8 byte length of the subject, so for non-ASCII text the limit in UTF-16
// units that a script sees is lower.
constexpr size_t kMaxSubject = 16384;

// The flags, the compiled regex and the group names are fixed at construction. Only lastIndex
// changes afterwards, through exec and the lastIndex setter. A global replace and a global match
// reset it to 0.
struct RegExpObject : Object {
  std::string source;
  bool global = false, ignoreCase = false, multiline = false, dotall = false, extended = false;
  std::regex re;
  std::vector<std::string> groupNames;  // per group number from 1; "" unnamed
  // Kept in UTF-16 units, as the script sees it. exec converts it to a byte offset into the UTF-8
  // subject before searching.
  double lastIndex = 0;
};

// Rewrites an AS3 pattern into std::regex ECMAScript syntax in one left-to-right pass. It appends
// one entry to names for each capturing group, in the order their opening parentheses appear, so
// names[k] belongs to group k+1.
std::string translate(const std::string& src, bool dotall, bool extended, std::vector<std::string>& names) {
  std::string out;
  bool inClass = false;
  for (size_t i = 0; i < src.size(); ++i) {
    char c = src[i];
    // An escape pair is copied untouched before any other check. So \( is not counted as a group,
    // \. is not widened by dotall, and an escaped space survives the x flag. A trailing lone
    // backslash falls through and is copied as an ordinary character.
    if (c == '\\' && i + 1 < src.size()) {
      out += c;
      out += src[++i];
      continue;
    }
    // Inside a character class nothing is rewritten: '.' stays literal, white space is kept even
    // under x, and parentheses are not groups.
    if (inClass) {
      if (c == ']') inClass = false;
      out += c;
      continue;
    }
    if (extended && (c == ' ' || c == '\n' || c == '\t' || c == '\r')) continue;
    if (c == '[') inClass = true;
    // With s, a '.' outside a class becomes a class matching every character, newlines included,
    // since ECMAScript '.' excludes line terminators.
    if (c == '.' && dotall) {
      out += "[\\s\\S]";
      continue;
    }
    if (c == '(') {
      // (?P<name> records its name and emits a plain capturing '(', skipping the name text; if no
      // '>' follows, the text is copied as it is.
      if (src.compare(i, 4, "(?P<") == 0) {
        size_t end = src.find('>', i);
        if (end != std::string::npos) {
          names.push_back(src.substr(i + 4, end - i - 4));
          out += '(';
          i = end;
          continue;
        }
      }
      // A '(' not followed by '?' is an ordinary capturing group and gets an unnamed entry; (?:
      // and lookaheads add none.
      if (i + 1 >= src.size() || src[i + 1] != '?') names.push_back("");
    }
    out += c;
  }
  return out;
}

// Returns null for anything that is not a RegExp object, so callers use it both as a type test and
// as a cast.
RegExpObject* asRegExp(const Value& v) {
  return v.isObject() && v.o->kind == ObjKind::RegExp ? static_cast<RegExpObject*>(v.o) : nullptr;
}

// Builds a RegExp either from another RegExp, copying its source and flags, or from a source
// string and a flags string.
Value regexpCtor(Vm& vm, ClassObject* cls, const Value* args, int argc) {
  auto* r = vm.heap.make<RegExpObject>();
  r->kind = ObjKind::RegExp;
  r->cls = cls;
  r->traits = &cls->instanceTraits;
  r->proto = cls->prototypeObj;
  std::string flags;
  if (RegExpObject* src = asRegExp(arg(args, argc, 0))) {
    if (argc > 1 && !args[1].isUndefined())
      vm.throwError("TypeError", 1100, "Cannot supply flags when constructing one RegExp from another.");
    r->source = src->source;
    // The copied flags are turned back into a string in g i m s x order, so both paths share the
    // flag parsing below.
    flags = std::string(src->global ? "g" : "") + (src->ignoreCase ? "i" : "") + (src->multiline ? "m" : "") +
            (src->dotall ? "s" : "") + (src->extended ? "x" : "");
  } else {
    r->source = argc > 0 && !args[0].isUndefined() ? vm.toString(args[0]) : "";
    flags = argc > 1 && !args[1].isUndefined() ? vm.toString(args[1]) : "";
  }
  // Unknown flag letters are ignored and repeated ones have no further effect; e.g. "gxq" sets
  // global and extended only.
  for (char f : flags) {
    if (f == 'g')
      r->global = true;
    else if (f == 'i')
      r->ignoreCase = true;
    else if (f == 'm')
      r->multiline = true;
    else if (f == 's')
      r->dotall = true;
    else if (f == 'x')
      r->extended = true;
  }
  auto opts = std::regex::ECMAScript;
  if (r->ignoreCase) opts |= std::regex::icase;
  if (r->multiline) opts |= std::regex::multiline;
  try {
    // translate fills groupNames while producing the pattern that is compiled here.
    r->re = std::regex(translate(r->source, r->dotall, r->extended, r->groupNames), opts);
  } catch (const std::regex_error&) {
    // A pattern std::regex rejects becomes a lookahead that can never succeed, so such a RegExp
    // constructs without error and never matches.
    r->re = std::regex("(?!)");
  }
  return Value::object(r);
}

// Searches s from byte offset from, leaving the positions in m relative to from, not to the start
// of s. It returns false instead of throwing when the subject is too long, when from is past the
// end, or when the engine raises regex_error while matching.
bool search(RegExpObject* r, const std::string& s, size_t from, std::smatch& m) {
  if (s.size() > kMaxSubject || from > s.size()) return false;
  try {
    // match_prev_avail lets ^ and \b see the character before from, so a search resumed mid-string
    // does not treat from as the string start.
    return std::regex_search(s.begin() + long(from), s.end(), m, r->re,
                             from > 0 ? std::regex_constants::match_prev_avail : std::regex_constants::match_default);
  } catch (const std::regex_error&) {
    return false;
  }
}

// The byte offset after the character starting at `at`.
size_t nextChar(const std::string& s, size_t at) {
  // Past the end it still moves one step, so loops that test pos <= size end after an empty match
  // at the end.
  if (at >= s.size()) return at + 1;
  unsigned char c = static_cast<unsigned char>(s[at]);
  // The length comes from the UTF-8 lead byte, e.g. 0xE2 gives 3, and the result is clamped to the
  // string length.
  size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
  return std::min(s.size(), at + len);
}

// UTF-16 index of a byte offset.
int32_t unitIndex(const std::string& s, size_t byte) { return int32_t(toUtf16(s.substr(0, byte)).size()); }

// Element 0 is the whole match, then each group, with unmatched groups left undefined. base is the
// byte offset the search started from; it is added back because m's positions are relative to it.
// index is reported in UTF-16 units.
Value execResult(Vm& vm, RegExpObject* r, const std::string& s, const std::smatch& m, size_t base) {
  std::vector<Value> items;
  for (size_t i = 0; i < m.size(); ++i) items.push_back(m[i].matched ? Value::string(m[i].str()) : Value());
  ArrayObject* a = vm.newArray(std::move(items));
  a->dyn.set("index", Value::integer(unitIndex(s, base + size_t(m.position(0)))));
  a->dyn.set("input", Value::string(s));
  // Named groups become extra properties of the array; an unmatched named group gets an empty
  // string, not undefined.
  for (size_t g = 0; g < r->groupNames.size(); ++g)
    if (!r->groupNames[g].empty() && g + 1 < m.size()) a->dyn.set(r->groupNames[g], Value::string(m[g + 1].str()));
  return Value::object(a);
}

// A non-global search always starts at 0. A global one starts at lastIndex and moves it past the
// match, or resets it to 0 and returns null when there is none.
Value exec(Vm& vm, const Value& self, const Value* args, int argc) {
  RegExpObject* r = asRegExp(self);
  if (!r) vm.throwError("TypeError", 1004, "Method RegExp.prototype.exec was invoked on an incompatible object.");
  std::string s = vm.toString(arg(args, argc, 0));
  size_t from = 0;
  if (r->global) {
    std::u16string u = toUtf16(s);
    // lastIndex equal to the length is allowed and can still find an empty match at the end.
    if (r->lastIndex > double(u.size())) {
      r->lastIndex = 0;
      return Value::null();
    }
    // lastIndex counts UTF-16 units, so the prefix is converted back to UTF-8 to get the byte
    // offset; e.g. lastIndex 2 over "aé…" gives the prefix "aé", 3 bytes.
    from = fromUtf16(u.substr(0, size_t(r->lastIndex))).size();
  }
  std::smatch m;
  if (!search(r, s, from, m)) {
    // A failed search resets lastIndex even for a non-global RegExp.
    r->lastIndex = 0;
    return Value::null();
  }
  if (r->global) {
    // m's positions are relative to from, so from is added to get the absolute end byte.
    size_t end = from + size_t(m.position(0) + m.length(0));
    r->lastIndex = unitIndex(s, end);
  }
  return execResult(vm, r, s, m, from);
}

Value test(Vm& vm, const Value& self, const Value* args, int argc) {
  // Shares exec's side effects, so a global test advances lastIndex.
  return Value::boolean(!exec(vm, self, args, argc).isNull());
}

Value toStringFn(Vm& vm, const Value& self, const Value*, int) {
  RegExpObject* r = asRegExp(self);
  // A receiver that is not a RegExp prints as the empty pattern.
  if (!r) return Value::string("/(?:)/");
  (void)vm;
  std::string s = "/" + r->source + "/";
  if (r->global) s += 'g';
  if (r->ignoreCase) s += 'i';
  if (r->multiline) s += 'm';
  if (r->dotall) s += 's';
  if (r->extended) s += 'x';
  return Value::string(s);
}

// Each generated getter answers false for a receiver that is not a RegExp.
#define FLAG_GETTER(NAME, FIELD)                          \
  Value NAME(Vm&, const Value& self, const Value*, int) { \
    RegExpObject* r = asRegExp(self);                     \
    return Value::boolean(r && r->FIELD);                 \
  }
FLAG_GETTER(globalGet, global)
FLAG_GETTER(ignoreCaseGet, ignoreCase)
FLAG_GETTER(multilineGet, multiline)
FLAG_GETTER(dotallGet, dotall)
FLAG_GETTER(extendedGet, extended)
#undef FLAG_GETTER

Value sourceGet(Vm&, const Value& self, const Value*, int) {
  RegExpObject* r = asRegExp(self);
  return Value::string(r ? r->source : "");
}

Value lastIndexGet(Vm&, const Value& self, const Value*, int) {
  RegExpObject* r = asRegExp(self);
  return Value::number(r ? r->lastIndex : 0);
}

Value lastIndexSet(Vm& vm, const Value& self, const Value* args, int argc) {
  // Stores the number as given, without clamping; exec compares it against the subject length on
  // its next call.
  if (RegExpObject* r = asRegExp(self)) r->lastIndex = vm.toNumber(arg(args, argc, 0));
  return Value();
}

// Expands the $ tokens of a replacement string for one match. at is the byte offset of the match
// in s and is used for $` and $'.
std::string expand(const std::string& repl, const std::smatch& m, const std::string& s, size_t at) {
  std::string out;
  for (size_t i = 0; i < repl.size(); ++i) {
    char c = repl[i];
    if (c != '$' || i + 1 >= repl.size()) {
      out += c;
      continue;
    }
    char n = repl[i + 1];
    if (n == '$') {
      out += '$';
      ++i;
    } else if (n == '&') {
      out += m[0].str();
      ++i;
    } else if (n == '`') {
      out += s.substr(0, at);
      ++i;
    } else if (n == '\'') {
      out += s.substr(at + size_t(m.length(0)));
      ++i;
    } else if (n >= '0' && n <= '9') {
      // $n takes a second digit only when that two-digit group exists: with 3 groups "$12" is
      // group 1 followed by "2", while with 12 groups it is group 12.
      size_t g = size_t(n - '0');
      size_t used = 1;
      if (i + 2 < repl.size() && repl[i + 2] >= '0' && repl[i + 2] <= '9' &&
          g * 10 + size_t(repl[i + 2] - '0') < m.size()) {
        g = g * 10 + size_t(repl[i + 2] - '0');
        used = 2;
      }
      // For $0 or a missing group the '$' is kept in the output, and the characters after it are
      // copied by later iterations.
      if (g == 0 || g >= m.size()) {
        out += c;
        continue;
      }
      // An unmatched group expands to the empty string.
      out += m[g].str();
      i += used;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

// The exported type test that other builtins use before handing an object to the regexp functions
// below, which cast without checking.
bool isRegExp(const Value& v) { return asRegExp(v) != nullptr; }

// Replaces the first match, or every match when global, scanning from byte 0 regardless of
// lastIndex. A function replacement is called with the match, each group (unmatched as ""), the
// UTF-16 index and the subject. Any other replacement is converted to a string once and expanded
// for each match.
Value regexpReplace(Vm& vm, Object* o, const std::string& s, const Value& repl) {
  auto* r = static_cast<RegExpObject*>(o);
  std::string out;
  size_t pos = 0;
  bool isFn = repl.isObject() && repl.o->kind == ObjKind::Function;
  std::string replText = isFn ? "" : vm.toString(repl);
  std::smatch m;
  // After an empty match at the end, pos passes the end by one, which stops the loop.
  while (pos <= s.size() && search(r, s, pos, m)) {
    size_t at = pos + size_t(m.position(0));
    out += s.substr(pos, at - pos);
    if (isFn) {
      std::vector<Value> args;
      for (size_t i = 0; i < m.size(); ++i)
        args.push_back(m[i].matched ? Value::string(m[i].str()) : Value::string(""));
      args.push_back(Value::integer(unitIndex(s, at)));
      args.push_back(Value::string(s));
      out += vm.toString(vm.call(repl, Value::null(), args.data(), int(args.size())));
    } else {
      out += expand(replText, m, s, at);
    }
    size_t next = at + size_t(m.length(0));
    if (m.length(0) == 0) {
      size_t after = nextChar(s, next);
      if (next < s.size()) out += s.substr(next, after - next);
      next = after;
    }
    pos = next;
    if (!r->global) break;
    // Output beyond 64 MiB raises the out-of-memory error rather than growing further.
    if (out.size() > (64u << 20)) vm.throwError("Error", 1000, "The system is out of memory.");
  }
  if (pos < s.size()) out += s.substr(pos);
  // A global replace leaves lastIndex at 0.
  if (r->global) r->lastIndex = 0;
  return Value::string(out);
}

// A non-global match is exactly exec. A global match scans from byte 0, ignoring lastIndex, and
// collects only the whole-match strings.
Value regexpMatch(Vm& vm, Object* o, const std::string& s) {
  auto* r = static_cast<RegExpObject*>(o);
  if (!r->global) {
    Value self = Value::object(r);
    Value arg0 = Value::string(s);
    return exec(vm, self, &arg0, 1);
  }
  std::vector<Value> found;
  size_t pos = 0;
  std::smatch m;
  while (pos <= s.size() && search(r, s, pos, m)) {
    found.push_back(Value::string(m[0].str()));
    size_t next = pos + size_t(m.position(0) + m.length(0));
    // An empty match advances one character, so the scan always progresses.
    pos = m.length(0) == 0 ? nextChar(s, next) : next;
  }
  r->lastIndex = 0;
  // A global search that finds nothing gives an empty array, not null as in ECMAScript:
  // scripts written for the player test `.length` of the result without a null check.
  return Value::object(vm.newArray(std::move(found)));
}

// Always searches from the start, ignoring global and lastIndex and leaving lastIndex unchanged;
// returns the UTF-16 index, or -1.
int regexpSearch(Vm&, Object* o, const std::string& s) {
  auto* r = static_cast<RegExpObject*>(o);
  std::smatch m;
  if (!search(r, s, 0, m)) return -1;
  return unitIndex(s, size_t(m.position(0)));
}

// Splits at each match, pushing the piece before it and then its capture groups (unmatched as
// undefined), all counted against limit.
Value regexpSplit(Vm& vm, Object* o, const std::string& s, uint32_t limit) {
  auto* r = static_cast<RegExpObject*>(o);
  std::vector<Value> out;
  // An empty subject gives [""] unless the pattern matches the empty string, in which case the
  // array is empty; limit 0 gives an empty array either way.
  if (s.empty()) {
    std::smatch m;
    if (!search(r, s, 0, m) && limit) out.push_back(Value::string(""));
    return Value::object(vm.newArray(std::move(out)));
  }
  size_t start = 0, pos = 0;
  std::smatch m;
  while (pos < s.size() && out.size() < limit && search(r, s, pos, m)) {
    size_t at = pos + size_t(m.position(0));
    size_t end = at + size_t(m.length(0));
    // Empty matches at the start of the current piece, or at the end of the subject, do not split:
    // the scan moves one character on. E.g. "abc" split on /(?:)/ skips the empty match at 0, then
    // splits at 1 and 2, giving ["a","b","c"].
    if (end == at && (at >= s.size() || at == start)) {
      pos = nextChar(s, at);
      if (at >= s.size()) break;
      if (at == start && m.length(0) == 0) continue;
    }
    // A match beginning at the end of the subject adds no piece; the remainder is added below.
    if (at >= s.size()) break;
    out.push_back(Value::string(s.substr(start, at - start)));
    for (size_t g = 1; g < m.size() && out.size() < limit; ++g)
      out.push_back(m[g].matched ? Value::string(m[g].str()) : Value());
    start = end;
    // After an empty split point the next search starts one character later, while start stays at
    // the split point.
    pos = end == at ? nextChar(s, end) : end;
  }
  // The remainder after the last split is added if limit allows, so a subject with no match yields
  // a single element, itself.
  if (out.size() < limit) out.push_back(Value::string(s.substr(start)));
  return Value::object(vm.newArray(std::move(out)));
}

void installRegExpClass(Vm& vm) {
  // The class is stored in vm.regexpClass, which String's match and search use to compile
  // arguments that are not already RegExp objects.
  ClassObject* c = vm.defineClass("", "RegExp", vm.objectClass, regexpCtor, ObjKind::RegExp, false);
  vm.regexpClass = c;
  vm.protoMethod(c, "exec", exec, 1);
  vm.protoMethod(c, "test", test, 1);
  vm.protoMethod(c, "toString", toStringFn, 0);
  vm.getter(c, "global", globalGet);
  vm.getter(c, "ignoreCase", ignoreCaseGet);
  vm.getter(c, "multiline", multilineGet);
  vm.getter(c, "dotall", dotallGet);
  vm.getter(c, "extended", extendedGet);
  vm.getter(c, "source", sourceGet);
  vm.getter(c, "lastIndex", lastIndexGet);
  vm.setter(c, "lastIndex", lastIndexSet);
  vm.constant(c, "length", Value::integer(1));
}

}  // namespace swf::avm2
