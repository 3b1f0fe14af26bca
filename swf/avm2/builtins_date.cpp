// Date: a time value in milliseconds since 1970 (UTC), read and written in local time.
//
// Local time is US Pacific time with today's US daylight-saving rules: the zone the reference
// output was recorded in, kept fixed so a movie's dates print the same on every machine.
// "Now" is a fixed instant advanced by the movie's clock, for the same reason.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "swf/avm2/vm.h"

namespace swf::avm2 {
void installDateClass(Vm& vm);

namespace {

constexpr double kMsPerDay = 86400000.0;
constexpr double kLocalTza = -8 * 3600000.0;
constexpr double kFixedNow = 1753333172000.0;

struct DateObject : Object {
  double t = 0;
};

double day(double t) { return std::floor(t / kMsPerDay); }
double timeWithinDay(double t) {
  double r = std::fmod(t, kMsPerDay);
  return r < 0 ? r + kMsPerDay : r;
}
double daysInYear(double y) {
  if (std::fmod(y, 4) != 0) return 365;
  if (std::fmod(y, 100) != 0) return 366;
  if (std::fmod(y, 400) != 0) return 365;
  return 366;
}
double dayFromYear(double y) {
  return 365 * (y - 1970) + std::floor((y - 1969) / 4) - std::floor((y - 1901) / 100) + std::floor((y - 1601) / 400);
}
double timeFromYear(double y) { return kMsPerDay * dayFromYear(y); }
double yearFromTime(double t) {
  double y = std::floor(t / (kMsPerDay * 365.2425)) + 1970;
  while (timeFromYear(y) > t) --y;
  while (timeFromYear(y + 1) <= t) ++y;
  return y;
}
bool inLeapYear(double t) { return daysInYear(yearFromTime(t)) == 366; }
double dayWithinYear(double t) { return day(t) - dayFromYear(yearFromTime(t)); }
const int kMonthStart[2][13] = {{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
                                {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366}};
int monthFromTime(double t) {
  int leap = inLeapYear(t) ? 1 : 0;
  double d = dayWithinYear(t);
  for (int m = 0; m < 12; ++m)
    if (d < kMonthStart[leap][m + 1]) return m;
  return 11;
}
double dateFromTime(double t) {
  int leap = inLeapYear(t) ? 1 : 0;
  return dayWithinYear(t) - kMonthStart[leap][monthFromTime(t)] + 1;
}
int weekDay(double t) {
  double w = std::fmod(day(t) + 4, 7);
  return int(w < 0 ? w + 7 : w);
}
double hourFromTime(double t) { return std::floor(timeWithinDay(t) / 3600000.0); }
double minFromTime(double t) { return std::fmod(std::floor(timeWithinDay(t) / 60000.0), 60); }
double secFromTime(double t) { return std::fmod(std::floor(timeWithinDay(t) / 1000.0), 60); }
double msFromTime(double t) { return std::fmod(timeWithinDay(t), 1000); }

double makeTime(double h, double m, double s, double ms) {
  if (!std::isfinite(h) || !std::isfinite(m) || !std::isfinite(s) || !std::isfinite(ms)) return NAN;
  return std::trunc(h) * 3600000.0 + std::trunc(m) * 60000.0 + std::trunc(s) * 1000.0 + std::trunc(ms);
}
double makeDay(double year, double month, double date) {
  if (!std::isfinite(year) || !std::isfinite(month) || !std::isfinite(date)) return NAN;
  year = std::trunc(year);
  month = std::trunc(month);
  date = std::trunc(date);
  double y = year + std::floor(month / 12);
  double m = std::fmod(month, 12);
  if (m < 0) m += 12;
  if (std::fabs(y) > 400000) return NAN;
  int leap = daysInYear(y) == 366 ? 1 : 0;
  return dayFromYear(y) + kMonthStart[leap][int(m)] + date - 1;
}
double makeDate(double d, double t) {
  if (!std::isfinite(d) || !std::isfinite(t)) return NAN;
  return d * kMsPerDay + t;
}
double timeClip(double t) {
  if (!std::isfinite(t) || std::fabs(t) > 8.64e15) return NAN;
  return std::trunc(t) + 0.0;
}

// The n-th (1-based; 0 = last) Sunday of a month, as a day number.
double sunday(double year, int month, int n) {
  if (n == 0) {
    double last = makeDay(year, month + 1, 1) - 1;
    double w = std::fmod(last + 4, 7);
    if (w < 0) w += 7;
    return last - w;
  }
  double first = makeDay(year, month, 1);
  double w = std::fmod(first + 4, 7);
  if (w < 0) w += 7;
  return first + std::fmod(7 - w, 7) + 7 * (n - 1);
}

// Daylight saving by today's US rules, applied to every year as the player does: from the
// second Sunday in March, 2:00, to the first Sunday in November, 2:00.
double daylight(double t) {
  if (!std::isfinite(t)) return 0;
  double local = t + kLocalTza;
  double y = yearFromTime(local);
  double startT = sunday(y, 2, 2) * kMsPerDay + 2 * 3600000.0;
  double endT = sunday(y, 10, 1) * kMsPerDay + 1 * 3600000.0;
  return local >= startT && local < endT ? 3600000.0 : 0;
}

double localTime(double t) { return t + kLocalTza + daylight(t); }
double utc(double t) { return t - kLocalTza - daylight(t - kLocalTza); }

DateObject* thisDate(Vm& vm, const Value& self) {
  if (!self.isObject() || self.o->kind != ObjKind::Date)
    vm.throwError("TypeError", 1034, "Type Coercion failed: cannot convert " + vm.className(self) + " to Date.");
  return static_cast<DateObject*>(self.o);
}

const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::string zone(double t) {
  double off = (localTime(t) - t) / 60000.0;
  char buf[16];
  int o = int(std::fabs(off));
  std::snprintf(buf, sizeof buf, "GMT%c%02d%02d", off < 0 ? '-' : '+', o / 60, o % 60);
  return buf;
}

std::string yearText(double y) { return std::to_string(int64_t(y)); }

std::string format(double t, char kind) {
  if (std::isnan(t)) return "Invalid Date";
  double l = localTime(t);
  char buf[128];
  switch (kind) {
    case 's':  // toString
      std::snprintf(buf, sizeof buf, "%s %s %d %02d:%02d:%02d %s %s", kDays[weekDay(l)], kMonths[monthFromTime(l)],
                    int(dateFromTime(l)), int(hourFromTime(l)), int(minFromTime(l)), int(secFromTime(l)),
                    zone(t).c_str(), yearText(yearFromTime(l)).c_str());
      break;
    case 'd':  // toDateString, toLocaleDateString
      std::snprintf(buf, sizeof buf, "%s %s %d %s", kDays[weekDay(l)], kMonths[monthFromTime(l)], int(dateFromTime(l)),
                    yearText(yearFromTime(l)).c_str());
      break;
    case 't':  // toTimeString
      std::snprintf(buf, sizeof buf, "%02d:%02d:%02d %s", int(hourFromTime(l)), int(minFromTime(l)),
                    int(secFromTime(l)), zone(t).c_str());
      break;
    case 'T': {  // toLocaleTimeString
      int h = int(hourFromTime(l));
      std::snprintf(buf, sizeof buf, "%02d:%02d:%02d %s", h % 12 == 0 ? 12 : h % 12, int(minFromTime(l)),
                    int(secFromTime(l)), h < 12 ? "AM" : "PM");
      break;
    }
    case 'L': {  // toLocaleString
      int h = int(hourFromTime(l));
      std::snprintf(buf, sizeof buf, "%s %s %d %s %02d:%02d:%02d %s", kDays[weekDay(l)], kMonths[monthFromTime(l)],
                    int(dateFromTime(l)), yearText(yearFromTime(l)).c_str(), h % 12 == 0 ? 12 : h % 12,
                    int(minFromTime(l)), int(secFromTime(l)), h < 12 ? "AM" : "PM");
      break;
    }
    case 'U':  // toUTCString
      std::snprintf(buf, sizeof buf, "%s %s %d %02d:%02d:%02d %s UTC", kDays[weekDay(t)], kMonths[monthFromTime(t)],
                    int(dateFromTime(t)), int(hourFromTime(t)), int(minFromTime(t)), int(secFromTime(t)),
                    yearText(yearFromTime(t)).c_str());
      break;
  }
  return buf;
}

// Parses the forms the player prints and the common "Month day, year" and "m/d/y" forms.
double parseDate(const std::string& s) {
  double year = NAN, month = NAN, date = NAN, h = 0, mi = 0, sec = 0;
  double offset = NAN;  // minutes east of UTC when a zone is given
  bool pm = false, am = false;
  std::vector<double> loose;
  size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    if (isalpha(static_cast<unsigned char>(c))) {
      size_t j = i;
      while (j < s.size() && isalpha(static_cast<unsigned char>(s[j]))) ++j;
      std::string w = s.substr(i, j - i);
      for (auto& ch : w) ch = char(tolower(static_cast<unsigned char>(ch)));
      i = j;
      if (w == "am")
        am = true;
      else if (w == "pm")
        pm = true;
      else if (w == "gmt" || w == "utc" || w == "z") {
        offset = 0;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
          int sign = s[i] == '-' ? -1 : 1;
          size_t k = ++i;
          while (i < s.size() && isdigit(static_cast<unsigned char>(s[i]))) ++i;
          int v = std::atoi(s.substr(k, i - k).c_str());
          offset = sign * ((i - k) <= 2 ? v * 60 : (v / 100) * 60 + v % 100);
        }
      } else if (w.size() >= 3) {
        bool matched = false;
        for (int m = 0; m < 12; ++m) {
          std::string mn = kMonths[m];
          for (auto& ch : mn) ch = char(tolower(static_cast<unsigned char>(ch)));
          if (w.compare(0, 3, mn) == 0) {
            month = m;
            matched = true;
          }
        }
        bool dayName = false;
        for (const char* d : kDays) {
          std::string dn = d;
          for (auto& ch : dn) ch = char(tolower(static_cast<unsigned char>(ch)));
          if (w.compare(0, 3, dn) == 0) dayName = true;
        }
        if (!matched && !dayName) return NAN;
      } else {
        return NAN;
      }
      continue;
    }
    if (isdigit(static_cast<unsigned char>(c))) {
      size_t j = i;
      while (j < s.size() && isdigit(static_cast<unsigned char>(s[j]))) ++j;
      double v = std::atof(s.substr(i, j - i).c_str());
      if (j < s.size() && s[j] == ':') {
        h = v;
        size_t k = j + 1, e = k;
        while (e < s.size() && isdigit(static_cast<unsigned char>(s[e]))) ++e;
        mi = std::atof(s.substr(k, e - k).c_str());
        j = e;
        if (j < s.size() && s[j] == ':') {
          k = j + 1;
          e = k;
          while (e < s.size() && isdigit(static_cast<unsigned char>(s[e]))) ++e;
          sec = std::atof(s.substr(k, e - k).c_str());
          j = e;
        }
      } else if (j < s.size() && s[j] == '/') {
        month = v - 1;
        size_t k = j + 1, e = k;
        while (e < s.size() && isdigit(static_cast<unsigned char>(s[e]))) ++e;
        date = std::atof(s.substr(k, e - k).c_str());
        j = e;
        if (j < s.size() && s[j] == '/') {
          k = j + 1;
          e = k;
          while (e < s.size() && isdigit(static_cast<unsigned char>(s[e]))) ++e;
          year = std::atof(s.substr(k, e - k).c_str());
          j = e;
        }
      } else {
        loose.push_back(v);
      }
      i = j;
      continue;
    }
    if ((c == '+' || c == '-') && !std::isnan(offset)) {
      ++i;
      continue;
    }
    ++i;
  }
  for (double v : loose) {
    if (std::isnan(date) && v <= 31 && !std::isnan(month))
      date = v;
    else if (std::isnan(year))
      year = v;
    else if (std::isnan(date))
      date = v;
  }
  if (std::isnan(year) || std::isnan(month)) return NAN;
  if (std::isnan(date)) date = 1;
  if (year < 100 && loose.size() <= 2) year += 1900;
  if (pm && h < 12) h += 12;
  if (am && h == 12) h = 0;
  double t = makeDate(makeDay(year, month, date), makeTime(h, mi, sec, 0));
  if (std::isnan(offset)) return timeClip(utc(t));
  return timeClip(t - offset * 60000.0);
}

double nowMs(Vm& vm) { return kFixedNow + std::floor(vm.clockMs); }

DateObject* newDate(Vm& vm, ClassObject* cls, double t) {
  auto* d = vm.heap.make<DateObject>();
  d->kind = ObjKind::Date;
  d->cls = cls;
  d->traits = &cls->instanceTraits;
  d->proto = cls->prototypeObj;
  d->t = t;
  return d;
}

Value dateCtor(Vm& vm, ClassObject* cls, const Value* a, int c) {
  double t;
  if (c == 0) {
    t = nowMs(vm);
  } else if (c == 1) {
    Value v = a[0];
    if (v.isObject() && v.o->kind == ObjKind::Date)
      t = static_cast<DateObject*>(v.o)->t;
    else {
      Value p = vm.toPrimitive(v, false);
      t = p.isString() ? parseDate(p.str()) : timeClip(vm.toNumber(p));
    }
  } else {
    double f[7] = {0, 0, 1, 0, 0, 0, 0};
    for (int i = 0; i < 7 && i < c; ++i) f[i] = vm.toNumber(a[i]);
    double y = f[0];
    if (!std::isnan(y) && std::trunc(y) >= 0 && std::trunc(y) <= 99) y = 1900 + std::trunc(y);
    t = timeClip(utc(makeDate(makeDay(y, f[1], f[2]), makeTime(f[3], f[4], f[5], f[6]))));
  }
  return Value::object(newDate(vm, cls, t));
}

Value dateCall(Vm& vm, const Value&, const Value*, int) { return Value::string(format(nowMs(vm), 's')); }

Value parseFn(Vm& vm, const Value&, const Value* a, int c) {
  return Value::number(parseDate(vm.toString(arg(a, c, 0))));
}

Value utcFn(Vm& vm, const Value&, const Value* a, int c) {
  double f[7] = {NAN, 0, 1, 0, 0, 0, 0};
  for (int i = 0; i < 7 && i < c; ++i) f[i] = vm.toNumber(a[i]);
  double y = f[0];
  if (!std::isnan(y) && std::trunc(y) >= 0 && std::trunc(y) <= 99) y = 1900 + std::trunc(y);
  return Value::number(timeClip(makeDate(makeDay(y, f[1], f[2]), makeTime(f[3], f[4], f[5], f[6]))));
}

// Getters: which field, local or UTC.
enum Field { kYear, kMonth, kDate, kDay, kHours, kMinutes, kSeconds, kMs };

double field(double t, Field f) {
  switch (f) {
    case kYear:
      return yearFromTime(t);
    case kMonth:
      return monthFromTime(t);
    case kDate:
      return dateFromTime(t);
    case kDay:
      return weekDay(t);
    case kHours:
      return hourFromTime(t);
    case kMinutes:
      return minFromTime(t);
    case kSeconds:
      return secFromTime(t);
    case kMs:
      return msFromTime(t);
  }
  return NAN;
}

template <Field F, bool Utc>
Value getField(Vm& vm, const Value& self, const Value*, int) {
  double t = thisDate(vm, self)->t;
  if (std::isnan(t)) return Value::number(NAN);
  return Value::number(field(Utc ? t : localTime(t), F));
}

// Setters: the first field set and how many following fields the arguments may give.
template <Field F, bool Utc>
Value setField(Vm& vm, const Value& self, const Value* a, int c) {
  DateObject* d = thisDate(vm, self);
  double t = Utc ? d->t : localTime(d->t);
  if (std::isnan(d->t)) {
    if (F != kYear) return Value::number(NAN);
    t = 0;
  }
  double y = yearFromTime(t), mo = monthFromTime(t), dt = dateFromTime(t);
  double h = hourFromTime(t), mi = minFromTime(t), s = secFromTime(t), ms = msFromTime(t);
  double* order[] = {&y, &mo, &dt, nullptr, &h, &mi, &s, &ms};
  int maxArgs = F == kYear      ? 3
                : F == kMonth   ? 2
                : F == kDate    ? 1
                : F == kHours   ? 4
                : F == kMinutes ? 3
                : F == kSeconds ? 2
                                : 1;
  if (c == 0) {
    d->t = NAN;
    return Value::number(NAN);
  }
  for (int i = 0; i < maxArgs && i < c; ++i) {
    int slot = F + i;
    if (F < kDay && slot >= kDay) ++slot;  // the week day is never set
    *order[slot] = vm.toNumber(a[i]);
  }
  double r = makeDate(makeDay(y, mo, dt), makeTime(h, mi, s, ms));
  d->t = timeClip(Utc ? r : utc(r));
  return Value::number(d->t);
}

Value getTime(Vm& vm, const Value& self, const Value*, int) { return Value::number(thisDate(vm, self)->t); }
Value setTime(Vm& vm, const Value& self, const Value* a, int c) {
  DateObject* d = thisDate(vm, self);
  d->t = timeClip(vm.toNumber(arg(a, c, 0)));
  return Value::number(d->t);
}
Value timezoneOffset(Vm& vm, const Value& self, const Value*, int) {
  double t = thisDate(vm, self)->t;
  if (std::isnan(t)) return Value::number(NAN);
  return Value::number((t - localTime(t)) / 60000.0);
}

template <char K>
Value formatFn(Vm& vm, const Value& self, const Value*, int) {
  return Value::string(format(thisDate(vm, self)->t, K));
}

}  // namespace

void installDateClass(Vm& vm) {
  ClassObject* d = vm.defineClass("", "Date", vm.objectClass, dateCtor, ObjKind::Date, false);
  vm.dateClass = d;
  d->callFn = dateCall;
  vm.constant(d, "length", Value::integer(7));
  vm.method(d, "parse", parseFn, 1, true);
  vm.method(d, "UTC", utcFn, 7, true);
  struct Entry {
    const char* name;
    const char* prop;
    NativeFn get;
    NativeFn set;
    int len;
  };
  Entry entries[] = {
      {"FullYear", "fullYear", getField<kYear, false>, setField<kYear, false>, 3},
      {"UTCFullYear", "fullYearUTC", getField<kYear, true>, setField<kYear, true>, 3},
      {"Month", "month", getField<kMonth, false>, setField<kMonth, false>, 2},
      {"UTCMonth", "monthUTC", getField<kMonth, true>, setField<kMonth, true>, 2},
      {"Date", "date", getField<kDate, false>, setField<kDate, false>, 1},
      {"UTCDate", "dateUTC", getField<kDate, true>, setField<kDate, true>, 1},
      {"Day", "day", getField<kDay, false>, nullptr, 0},
      {"UTCDay", "dayUTC", getField<kDay, true>, nullptr, 0},
      {"Hours", "hours", getField<kHours, false>, setField<kHours, false>, 4},
      {"UTCHours", "hoursUTC", getField<kHours, true>, setField<kHours, true>, 4},
      {"Minutes", "minutes", getField<kMinutes, false>, setField<kMinutes, false>, 3},
      {"UTCMinutes", "minutesUTC", getField<kMinutes, true>, setField<kMinutes, true>, 3},
      {"Seconds", "seconds", getField<kSeconds, false>, setField<kSeconds, false>, 2},
      {"UTCSeconds", "secondsUTC", getField<kSeconds, true>, setField<kSeconds, true>, 2},
      {"Milliseconds", "milliseconds", getField<kMs, false>, setField<kMs, false>, 1},
      {"UTCMilliseconds", "millisecondsUTC", getField<kMs, true>, setField<kMs, true>, 1},
  };
  for (const auto& e : entries) {
    vm.protoMethod(d, std::string("get") + e.name, e.get, 0);
    vm.getter(d, e.prop, e.get);
    if (e.set) {
      vm.protoMethod(d, std::string("set") + e.name, e.set, e.len);
      vm.setter(d, e.prop, e.set);
    }
  }
  vm.protoMethod(d, "getTime", getTime, 0);
  vm.protoMethod(d, "valueOf", getTime, 0);
  vm.protoMethod(d, "setTime", setTime, 1);
  vm.getter(d, "time", getTime);
  vm.setter(d, "time", setTime);
  vm.protoMethod(d, "getTimezoneOffset", timezoneOffset, 0);
  vm.getter(d, "timezoneOffset", timezoneOffset);
  vm.protoMethod(d, "toString", formatFn<'s'>, 0);
  vm.protoMethod(d, "toDateString", formatFn<'d'>, 0);
  vm.protoMethod(d, "toTimeString", formatFn<'t'>, 0);
  vm.protoMethod(d, "toLocaleString", formatFn<'L'>, 0);
  vm.protoMethod(d, "toLocaleDateString", formatFn<'d'>, 0);
  vm.protoMethod(d, "toLocaleTimeString", formatFn<'T'>, 0);
  vm.protoMethod(d, "toUTCString", formatFn<'U'>, 0);
  vm.protoMethod(d, "toGMTString", formatFn<'U'>, 0);
}

}  // namespace swf::avm2
