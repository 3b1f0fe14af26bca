#include "swf/format/movie_data.h"
#include "swf/format/tag_codes.h"

namespace swf {

const char* tagName(uint16_t code) {
  switch (code) {
    case kEnd: return "End";
    case kShowFrame: return "ShowFrame";
    case kDefineShape: return "DefineShape";
    case kPlaceObject: return "PlaceObject";
    case kRemoveObject: return "RemoveObject";
    case kDefineBits: return "DefineBits";
    case kDefineButton: return "DefineButton";
    case kJpegTables: return "JPEGTables";
    case kSetBackgroundColor: return "SetBackgroundColor";
    case kDefineFont: return "DefineFont";
    case kDefineText: return "DefineText";
    case kDoAction: return "DoAction";
    case kDefineFontInfo: return "DefineFontInfo";
    case kDefineSound: return "DefineSound";
    case kStartSound: return "StartSound";
    case kDefineButtonSound: return "DefineButtonSound";
    case kSoundStreamHead: return "SoundStreamHead";
    case kSoundStreamBlock: return "SoundStreamBlock";
    case kDefineBitsLossless: return "DefineBitsLossless";
    case kDefineBitsJpeg2: return "DefineBitsJPEG2";
    case kDefineShape2: return "DefineShape2";
    case kDefineButtonCxform: return "DefineButtonCxform";
    case kProtect: return "Protect";
    case kPlaceObject2: return "PlaceObject2";
    case kRemoveObject2: return "RemoveObject2";
    case kDefineShape3: return "DefineShape3";
    case kDefineText2: return "DefineText2";
    case kDefineButton2: return "DefineButton2";
    case kDefineBitsJpeg3: return "DefineBitsJPEG3";
    case kDefineBitsLossless2: return "DefineBitsLossless2";
    case kDefineEditText: return "DefineEditText";
    case kDefineSprite: return "DefineSprite";
    case kFrameLabel: return "FrameLabel";
    case kSoundStreamHead2: return "SoundStreamHead2";
    case kDefineMorphShape: return "DefineMorphShape";
    case kDefineFont2: return "DefineFont2";
    case kExportAssets: return "ExportAssets";
    case kImportAssets: return "ImportAssets";
    case kEnableDebugger: return "EnableDebugger";
    case kDoInitAction: return "DoInitAction";
    case kDefineVideoStream: return "DefineVideoStream";
    case kVideoFrame: return "VideoFrame";
    case kDefineFontInfo2: return "DefineFontInfo2";
    case kEnableDebugger2: return "EnableDebugger2";
    case kScriptLimits: return "ScriptLimits";
    case kSetTabIndex: return "SetTabIndex";
    case kFileAttributes: return "FileAttributes";
    case kPlaceObject3: return "PlaceObject3";
    case kImportAssets2: return "ImportAssets2";
    case kDefineFontAlignZones: return "DefineFontAlignZones";
    case kCsmTextSettings: return "CSMTextSettings";
    case kDefineFont3: return "DefineFont3";
    case kSymbolClass: return "SymbolClass";
    case kMetadata: return "Metadata";
    case kDefineScalingGrid: return "DefineScalingGrid";
    case kDoAbc: return "DoABC";
    case kDefineShape4: return "DefineShape4";
    case kDefineMorphShape2: return "DefineMorphShape2";
    case kDefineSceneAndFrameLabelData: return "DefineSceneAndFrameLabelData";
    case kDefineBinaryData: return "DefineBinaryData";
    case kDefineFontName: return "DefineFontName";
    case kStartSound2: return "StartSound2";
    case kDefineBitsJpeg4: return "DefineBitsJPEG4";
    case kDefineFont4: return "DefineFont4";
    case 40: return "NameCharacter";
    case 41: return "ProductInfo";
    case 63: return "DebugID";
    case 72: return "DoABC";
    case 93: return "EnableTelemetry";
    default: return "unknown";
  }
}

std::string describe(const TagProblem& problem) {
  return std::string(tagName(problem.tagCode)) + " (tag " + std::to_string(problem.tagCode) +
         ") at offset " + std::to_string(problem.offset) + ": " + problem.what;
}

}  // namespace swf
