// Helpers shared by the built-in objects' files.
#pragma once

#include <string>

#include "swf/avm1/machine.h"

namespace swf::avm1 {

constexpr double kPi = 3.141592653589793;
// The player this machine stands for: $version, getVersion(), System.capabilities.version.
constexpr const char* kPlayerVersion = "WIN 8,0,0,0";

inline Value arg(const Args& a, size_t i) { return i < a.size() ? a[i] : Value(); }

// Adds a method (not enumerable, as the player's own are).
Object* method(Machine& m, Object* on, const std::string& name, NativeFn fn);
// A class: constructor function with its prototype, stored as a global.
Object* defineClass(Machine& m, const std::string& name, NativeFn call, NativeFn construct, Object* proto);

void installObjectAndFunction(Machine& m);
void installArray(Machine& m);
void installString(Machine& m);
void installNumberBooleanMath(Machine& m);
void installGlobals(Machine& m);
void installMovieClip(Machine& m);
void installClipDrawing(Machine& m);  // after installMovieClip
void installMisc(Machine& m);
void installMovieLoading(Machine& m);  // after installMovieClip and installMisc
void hideBroadcastersBeforeSwf6(Machine& m);
// Stage's scaleMode, align, width, height, showMenu and displayState (builtins_stage.cpp).
void installStageProperties(Machine& m, Object* stage);
// System's capabilities, settings and methods (after installMisc, which makes System).
void installSystemDetails(Machine& m);
// ASnative, ASconstructor, ASSetNative, ASSetNativeAccessor: after every other built-in.
void installNativeTable(Machine& m);  // last: the others take what they need first
void installDate(Machine& m);
void installGeom(Machine& m);
void installSound(Machine& m);
// Fires Sound objects' onSoundComplete for the sounds they started that have ended (once a
// tick, after the frame's scripts).
void soundEvents(Machine& m);
void installButton(Machine& m);
void installSelection(Machine& m);
void installClipInput(Machine& m);
void installClipBlendMode(Machine& m);  // after installMovieClip
void installTabIndex(Machine& m);       // after installButton
void installKeyInput(Machine& m);
void installXml(Machine& m);
void installLoadVars(Machine& m);
// "%41+b" as "A b": the URL encoding of form variables.
std::string urlDecode(const std::string& s);
// "a=1&b=two" as variables of `target` (later names overwrite earlier ones).
void setUrlVariables(Machine& m, Object* target, const std::string& text);
void installDevices(Machine& m);
void installSharedObject(Machine& m);
// Writes every shared object the movie opened through the host's storage (as it closes).
void writeSharedObjects(Machine& m);
// The player's numbered native behind getLocal: (object, name, local path) makes `object`
// that shared object; false for a name the player refuses.
Value openSharedObject(Machine& m, Object* self, const Value& thisv, Args& a);
void installNet(Machine& m);         // after installMisc and installGeom: it uses AsBroadcaster and flash
void installBitmapData(Machine& m);  // after installGeom: it lives in flash.display
void installTransform(Machine& m);   // after installGeom and installMovieClip
// Reads `url` through the host's loader and hands its text (undefined when it can't be
// read) to target.onData on the next tick.
void scheduleLoad(Machine& m, Object* target, const std::string& url);
size_t stringLength(const std::string& s);
// `count` UTF-16 units of `s` from unit `start` (a pair cut in two leaves U+FFFD).
std::string substringOfUnits(const std::string& s, size_t start, size_t count);
// The first UTF-16 unit of a string (0 for an empty one).
uint32_t firstCharCode(const std::string& s);

}  // namespace swf::avm1
