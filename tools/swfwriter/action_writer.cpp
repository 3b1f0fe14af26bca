#include "tools/swfwriter/action_writer.h"

#include <cstring>
#include <limits>
#include <stdexcept>

namespace swfwriter {
namespace {

void u16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

void str(std::vector<uint8_t>& out, const std::string& s) {
  out.insert(out.end(), s.begin(), s.end());
  out.push_back(0);
}

}  // namespace

void ActionWriter::record(uint8_t code, const std::vector<uint8_t>& payload) {
  bytes_.push_back(code);
  if (code < 0x80) return;
  if (payload.size() > 0xFFFF) throw std::length_error("action payload too long");
  u16(bytes_, uint16_t(payload.size()));
  bytes_.insert(bytes_.end(), payload.begin(), payload.end());
}

ActionWriter& ActionWriter::op(Op code) {
  record(uint8_t(code), {});
  return *this;
}

ActionWriter& ActionWriter::push(std::initializer_list<PushValue> values) {
  std::vector<uint8_t> p;
  for (const auto& v : values) {
    if (auto* s = std::get_if<std::string>(&v)) {
      p.push_back(0);
      str(p, *s);
    } else if (auto* d = std::get_if<double>(&v)) {
      uint64_t bits;
      std::memcpy(&bits, d, 8);
      p.push_back(6);
      for (int shift : {32, 40, 48, 56, 0, 8, 16, 24}) p.push_back(uint8_t(bits >> shift));
    } else if (auto* i = std::get_if<int>(&v)) {
      p.push_back(7);
      for (int shift : {0, 8, 16, 24}) p.push_back(uint8_t(uint32_t(*i) >> shift));
    } else if (auto* b = std::get_if<bool>(&v)) {
      p.push_back(5);
      p.push_back(*b ? 1 : 0);
    } else if (std::holds_alternative<Null>(v)) {
      p.push_back(2);
    } else if (std::holds_alternative<Undefined>(v)) {
      p.push_back(3);
    } else if (auto* r = std::get_if<Register>(&v)) {
      p.push_back(4);
      p.push_back(r->index);
    }
  }
  record(0x96, p);
  return *this;
}

ActionWriter& ActionWriter::constantPool(const std::vector<std::string>& strings) {
  std::vector<uint8_t> p;
  u16(p, uint16_t(strings.size()));
  for (const auto& s : strings) str(p, s);
  record(0x88, p);
  return *this;
}

ActionWriter& ActionWriter::pushConstant(uint16_t index) {
  if (index < 256)
    record(0x96, {8, uint8_t(index)});
  else
    record(0x96, {9, uint8_t(index), uint8_t(index >> 8)});
  return *this;
}

ActionWriter& ActionWriter::storeRegister(uint8_t index) {
  record(0x87, {index});
  return *this;
}

ActionWriter& ActionWriter::gotoFrame(uint16_t frame) {
  record(0x81, {uint8_t(frame), uint8_t(frame >> 8)});
  return *this;
}

ActionWriter& ActionWriter::gotoLabel(const std::string& label) {
  std::vector<uint8_t> p;
  str(p, label);
  record(0x8C, p);
  return *this;
}

ActionWriter& ActionWriter::gotoFrame2(bool play) {
  record(0x9F, {uint8_t(play ? 1 : 0)});
  return *this;
}

ActionWriter& ActionWriter::callFrame() {
  record(0x9E, {});
  return *this;
}

ActionWriter& ActionWriter::setTarget(const std::string& path) {
  std::vector<uint8_t> p;
  str(p, path);
  record(0x8B, p);
  return *this;
}

ActionWriter& ActionWriter::getUrl(const std::string& url, const std::string& target) {
  std::vector<uint8_t> p;
  str(p, url);
  str(p, target);
  record(0x83, p);
  return *this;
}

ActionWriter& ActionWriter::getUrl2(uint8_t flags) {
  record(0x9A, {flags});
  return *this;
}

ActionWriter& ActionWriter::with(const ActionWriter& body) {
  std::vector<uint8_t> b = body.body();
  record(0x94, {uint8_t(b.size()), uint8_t(b.size() >> 8)});
  bytes_.insert(bytes_.end(), b.begin(), b.end());
  return *this;
}

ActionWriter& ActionWriter::tryCatch(const ActionWriter& body, const std::string& catchName,
                                     const ActionWriter* handler, const ActionWriter* finally) {
  std::vector<uint8_t> t = body.body(), c = handler ? handler->body() : std::vector<uint8_t>{},
                       f = finally ? finally->body() : std::vector<uint8_t>{};
  std::vector<uint8_t> p;
  p.push_back(uint8_t((handler ? 1 : 0) | (finally ? 2 : 0)));
  u16(p, uint16_t(t.size()));
  u16(p, uint16_t(c.size()));
  u16(p, uint16_t(f.size()));
  str(p, catchName);
  record(0x8F, p);
  for (auto* part : {&t, &c, &f}) bytes_.insert(bytes_.end(), part->begin(), part->end());
  return *this;
}

ActionWriter& ActionWriter::defineFunction(const std::string& name, const std::vector<std::string>& params,
                                           const ActionWriter& body) {
  std::vector<uint8_t> b = body.body(), p;
  str(p, name);
  u16(p, uint16_t(params.size()));
  for (const auto& n : params) str(p, n);
  u16(p, uint16_t(b.size()));
  record(0x9B, p);
  bytes_.insert(bytes_.end(), b.begin(), b.end());
  return *this;
}

ActionWriter& ActionWriter::defineFunction2(const std::string& name, uint8_t registerCount, uint16_t flags,
                                            const std::vector<std::pair<uint8_t, std::string>>& params,
                                            const ActionWriter& body) {
  std::vector<uint8_t> b = body.body(), p;
  str(p, name);
  u16(p, uint16_t(params.size()));
  p.push_back(registerCount);
  u16(p, flags);
  for (const auto& [reg, n] : params) {
    p.push_back(reg);
    str(p, n);
  }
  u16(p, uint16_t(b.size()));
  record(0x8E, p);
  bytes_.insert(bytes_.end(), b.begin(), b.end());
  return *this;
}

ActionWriter::Label ActionWriter::newLabel() {
  labels_.push_back(std::numeric_limits<size_t>::max());
  return {labels_.size() - 1};
}

ActionWriter& ActionWriter::place(Label l) {
  labels_.at(l.id) = bytes_.size();
  return *this;
}

ActionWriter& ActionWriter::jump(Label l) {
  record(0x99, {0, 0});
  fixups_.push_back({bytes_.size() - 2, l.id});
  return *this;
}

ActionWriter& ActionWriter::ifTrue(Label l) {
  record(0x9D, {0, 0});
  fixups_.push_back({bytes_.size() - 2, l.id});
  return *this;
}

std::vector<uint8_t> ActionWriter::body() const {
  std::vector<uint8_t> out = bytes_;
  for (const auto& [at, id] : fixups_) {
    size_t target = labels_.at(id);
    if (target == std::numeric_limits<size_t>::max()) throw std::logic_error("jump to a label never placed");
    long offset = long(target) - long(at + 2);
    out[at] = uint8_t(offset);
    out[at + 1] = uint8_t(uint16_t(int16_t(offset)) >> 8);
  }
  return out;
}

std::vector<uint8_t> ActionWriter::finish() const {
  std::vector<uint8_t> out = body();
  out.push_back(0);
  return out;
}

}  // namespace swfwriter
