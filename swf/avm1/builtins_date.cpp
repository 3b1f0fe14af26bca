// Date: milliseconds since 1970 UTC in a double, broken down with the civil calendar.
// Local time is UTC shifted by the host clock's zone offset.
#include <cmath>
#include <cstdio>

#include "swf/avm1/builtins.h"
#include "swf/avm1/convert.h"

namespace swf::avm1 {
namespace {

constexpr double kMsPerDay = 86400000.0;

double daysFromCivil(double y, double m, double d) {  // m 0-11
  y += std::floor(m / 12);
  m = std::fmod(m, 12);
  if (m < 0) m += 12;
  double yy = m < 2 ? y - 1 : y;
  double era = std::floor(yy / 400);
  double yoe = yy - era * 400;
  double mp = m < 2 ? m + 10 : m - 2;
  double doy = std::floor((153 * mp + 2) / 5) + d - 1;
  double doe = yoe * 365 + std::floor(yoe / 4) - std::floor(yoe / 100) + doy;
  return era * 146097 + doe - 719468;
}

struct Parts {
  double year, month, date, hours, minutes, seconds, ms, day;
};

Parts split(double t) {
  Parts p{};
  double days = std::floor(t / kMsPerDay);
  double msInDay = t - days * kMsPerDay;
  double z = days + 719468;
  double era = std::floor(z / 146097);
  double doe = z - era * 146097;
  double yoe = std::floor((doe - std::floor(doe / 1460) + std::floor(doe / 36524) - std::floor(doe / 146096)) / 365);
  double doy = doe - (365 * yoe + std::floor(yoe / 4) - std::floor(yoe / 100));
  double mp = std::floor((5 * doy + 2) / 153);
  p.date = doy - std::floor((153 * mp + 2) / 5) + 1;
  p.month = mp < 10 ? mp + 2 : mp - 10;
  p.year = yoe + era * 400 + (p.month < 2 ? 1 : 0);
  p.hours = std::floor(msInDay / 3600000);
  p.minutes = std::floor(std::fmod(msInDay, 3600000) / 60000);
  p.seconds = std::floor(std::fmod(msInDay, 60000) / 1000);
  p.ms = std::fmod(msInDay, 1000);
  p.day = std::fmod(days + 4, 7);
  if (p.day < 0) p.day += 7;
  return p;
}

double join(const Parts& p) {
  return daysFromCivil(p.year, p.month, p.date) * kMsPerDay + p.hours * 3600000 + p.minutes * 60000 + p.seconds * 1000 +
         p.ms;
}

double offsetMs(Machine& m) { return m.ports().clock ? m.ports().clock->timezoneOffsetMinutes() * 60000.0 : 0; }

double nowEpoch(Machine& m) { return m.ports().clock ? std::floor(m.ports().clock->millisSinceEpoch()) : 0; }

double timeClip(double t) {
  if (!std::isfinite(t) || std::fabs(t) > 8.64e15) return NAN;
  return std::trunc(t);
}

double& timeOf(const Value& t) {
  static double none = NAN;
  if (t.isObject() && t.o->kind == Kind::Date) return t.o->primitive.n;
  none = NAN;
  return none;
}

double fromArgs(Machine& m, Args& a) {
  double f[7] = {0, 0, 1, 0, 0, 0, 0};
  for (size_t i = 0; i < 7 && i < a.size(); ++i) f[i] = m.toNumber(a[i]);
  for (double x : f)
    if (!std::isfinite(x)) return NAN;
  double y = std::trunc(f[0]);
  if (y >= 0 && y <= 99) y += 1900;
  Parts p{y, std::trunc(f[1]), std::trunc(f[2]), std::trunc(f[3]), std::trunc(f[4]), std::trunc(f[5]), std::trunc(f[6]),
          0};
  return join(p);
}

Value construct(Machine& m, Object*, const Value&, Args& a) {
  Object* o = m.makeObject(Kind::Date, m.dateProto);
  double t;
  if (a.empty())
    t = nowEpoch(m);
  else if (a.size() == 1)
    t = timeClip(m.toNumber(a[0]));
  else
    t = timeClip(fromArgs(m, a) - offsetMs(m));
  o->primitive = Value(t);
  return Value(o);
}

Value callDate(Machine& m, Object* self, const Value& t, Args& a) {
  Args none;
  Value d = construct(m, self, t, none);
  return Value(m.toString(d));
}

Value utc(Machine& m, Object*, const Value&, Args& a) {
  if (a.size() < 2) return Value();
  return Value(timeClip(fromArgs(m, a)));
}

const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

Value toStringD(Machine& m, Object*, const Value& t, Args&) {
  double v = timeOf(t);
  if (std::isnan(v)) return Value("Invalid Date");
  double off = offsetMs(m);
  Parts p = split(v + off);
  int offMin = int(off / 60000);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%s %s %d %02d:%02d:%02d GMT%c%02d%02d %d", kDays[int(p.day)], kMonths[int(p.month)],
                int(p.date), int(p.hours), int(p.minutes), int(p.seconds), offMin < 0 ? '-' : '+',
                std::abs(offMin) / 60, std::abs(offMin) % 60, int(p.year));
  return Value(buf);
}

Value valueOfD(Machine&, Object*, const Value& t, Args&) { return Value(timeOf(t)); }

enum Field { Year, Month, DateF, Hours, Minutes, Seconds, Ms, Day, FullYearOld };

template <Field F, bool Utc>
Value getter(Machine& m, Object*, const Value& t, Args&) {
  double v = timeOf(t);
  if (std::isnan(v)) return Value(NAN);
  Parts p = split(v + (Utc ? 0 : offsetMs(m)));
  switch (F) {
    case Year:
      return Value(p.year);
    case FullYearOld:
      return Value(p.year - 1900);
    case Month:
      return Value(p.month);
    case DateF:
      return Value(p.date);
    case Hours:
      return Value(p.hours);
    case Minutes:
      return Value(p.minutes);
    case Seconds:
      return Value(p.seconds);
    case Ms:
      return Value(p.ms);
    case Day:
      return Value(p.day);
  }
  return Value();
}

// Sets F (and the fields after it that the arguments give), as setHours(h, m, s, ms).
template <Field F, bool Utc>
Value setter(Machine& m, Object*, const Value& t, Args& a) {
  if (!t.isObject() || t.o->kind != Kind::Date) return Value();
  double& v = timeOf(t);
  double off = Utc ? 0 : offsetMs(m);
  Parts p = split(std::isnan(v) ? 0 : v + off);
  double* fields[] = {&p.year, &p.month, &p.date, &p.hours, &p.minutes, &p.seconds, &p.ms};
  int first = F == FullYearOld ? 0 : int(F);
  static const int kLast[] = {2, 2, 2, 6, 6, 6, 6};
  for (size_t i = 0; i < a.size() && first + int(i) <= kLast[first]; ++i) {
    double x = m.toNumber(a[i]);
    if (F == FullYearOld && i == 0 && x >= 0 && x <= 99) x += 1900;
    *fields[first + int(i)] = std::trunc(x);
  }
  if (a.empty()) *fields[first] = NAN;
  v = timeClip(join(p) - off);
  return Value(v);
}

Value setTime(Machine& m, Object*, const Value& t, Args& a) {
  if (!t.isObject() || t.o->kind != Kind::Date) return Value();
  timeOf(t) = timeClip(m.toNumber(arg(a, 0)));
  return Value(timeOf(t));
}

Value getTimezoneOffset(Machine& m, Object*, const Value&, Args&) { return Value(-offsetMs(m) / 60000); }

}  // namespace

void installDate(Machine& m) {
  m.dateProto = m.newObject();
  Object* ctor = defineClass(m, "Date", callDate, construct, m.dateProto);
  method(m, ctor, "UTC", utc);
  struct F {
    const char* name;
    NativeFn fn;
  };
  for (F f : {F{"toString", toStringD},
              {"valueOf", valueOfD},
              {"getTime", valueOfD},
              {"getFullYear", getter<Year, false>},
              {"getYear", getter<FullYearOld, false>},
              {"getMonth", getter<Month, false>},
              {"getDate", getter<DateF, false>},
              {"getDay", getter<Day, false>},
              {"getHours", getter<Hours, false>},
              {"getMinutes", getter<Minutes, false>},
              {"getSeconds", getter<Seconds, false>},
              {"getMilliseconds", getter<Ms, false>},
              {"getUTCFullYear", getter<Year, true>},
              {"getUTCYear", getter<FullYearOld, true>},
              {"getUTCMonth", getter<Month, true>},
              {"getUTCDate", getter<DateF, true>},
              {"getUTCDay", getter<Day, true>},
              {"getUTCHours", getter<Hours, true>},
              {"getUTCMinutes", getter<Minutes, true>},
              {"getUTCSeconds", getter<Seconds, true>},
              {"getUTCMilliseconds", getter<Ms, true>},
              {"getTimezoneOffset", getTimezoneOffset},
              {"setTime", setTime},
              {"setFullYear", setter<Year, false>},
              {"setYear", setter<FullYearOld, false>},
              {"setMonth", setter<Month, false>},
              {"setDate", setter<DateF, false>},
              {"setHours", setter<Hours, false>},
              {"setMinutes", setter<Minutes, false>},
              {"setSeconds", setter<Seconds, false>},
              {"setMilliseconds", setter<Ms, false>},
              {"setUTCFullYear", setter<Year, true>},
              {"setUTCMonth", setter<Month, true>},
              {"setUTCDate", setter<DateF, true>},
              {"setUTCHours", setter<Hours, true>},
              {"setUTCMinutes", setter<Minutes, true>},
              {"setUTCSeconds", setter<Seconds, true>},
              {"setUTCMilliseconds", setter<Ms, true>}})
    method(m, m.dateProto, f.name, f.fn);
}

}  // namespace swf::avm1
