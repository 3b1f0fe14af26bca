// The MP3 port in the control: the system's MP3 codec through the Audio Compression Manager.
//
// Each decoder is one ACM stream from MPEG layer III (the format of the first frame it is
// given: rate, channels) to 16-bit PCM at the same rate. Bytes the codec did not take yet
// (a frame cut by the end of a block) wait for the next call, so a stream sound's blocks
// flow through one codec with its bit reservoir intact. A machine without an MP3 codec
// gets decoders that decode nothing, and the engine reports the sounds as undecodable.
#pragma once

#include "swf/audio/mp3_port.h"

namespace moviecontrol {

class AcmMp3Port : public swf::audio::Mp3Port {
 public:
  std::unique_ptr<swf::audio::Mp3Decoder> open() override;
};

}  // namespace moviecontrol
