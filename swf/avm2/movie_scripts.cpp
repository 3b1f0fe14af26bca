// Running a movie's ABC: DoABC blocks in tag order, then the document class.
#include "swf/avm2/movie_scripts.h"

#include "swf/avm2/flash_runtime.h"
#include "swf/avm2/frame_tags.h"
#include "swf/avm2/vm.h"
#include "swf/format/reader.h"
#include "swf/format/tag_codes.h"
#include "swf/movie/timeline.h"

namespace swf::avm2 {

// The trace sink is set on the VM before the runtime is built on it.
MovieScripts::MovieScripts(TraceSink sink) : vm_(std::make_unique<Vm>()) {
  vm_->traceSink = std::move(sink);
  runtime_ = std::make_unique<FlashRuntime>(*vm_);
}

MovieScripts::~MovieScripts() {
  vm_->markHost = nullptr;
  vm_->player = nullptr;
}

// DefineSceneAndFrameLabelData: the scenes (start frame, name) and then the frame labels,
// which scripts see in place of the FrameLabel tags'. A broken tag keeps what it read whole.
void MovieScripts::readScenes(const Bytes& data) {
  // The caps bound the work a corrupt count can cause, since each count is read straight from the
  // tag.
  constexpr uint32_t kMaxScenes = 16000, kMaxLabels = 16000;
  Reader r(data.data(), data.size());
  uint32_t count = r.encodedU32();
  std::vector<std::pair<int, std::string>> scenes;
  for (uint32_t i = 0; i < count && i < kMaxScenes && r.ok(); ++i) {
    uint32_t start = r.encodedU32();
    std::string name = r.string(10);
    // A start past INT32_MAX stops the list so that the int cast below keeps its value.
    if (!r.ok() || start > uint32_t(INT32_MAX)) break;
    scenes.push_back({int(start), name});
  }
  // With no whole scene read, the runtime keeps its earlier scenes and frame labels unchanged.
  if (scenes.empty()) return;
  runtime_->scenes = std::move(scenes);
  uint32_t labels = r.encodedU32();
  runtime_->frameLabels.clear();
  for (uint32_t i = 0; i < labels && i < kMaxLabels && r.ok(); ++i) {
    uint32_t frame = r.encodedU32();
    std::string name = r.string(10);
    // The >= test leaves room for the +1 below, which stores labels one-based: a label on frame 0
    // is stored as frame 1.
    if (!r.ok() || frame >= uint32_t(INT32_MAX)) break;
    runtime_->frameLabels.push_back({int(frame) + 1, name});
  }
}

void MovieScripts::runBlocks(const Frame& frame) {
  runFrameTags(
      *vm_, frame,
      [&](uint16_t id, const std::string& name) {
        // Symbol id 0 names the document class, which start() later hands to the runtime.
        if (id == 0)
          rootClass_ = name;
        else
          runtime_->symbolClasses[id] = name;
      },
      [&](const RawTag& raw) {
        if (raw.code == kDefineSceneAndFrameLabelData) readScenes(raw.data);
      });
}

void MovieScripts::start(const MovieData& movie, Timeline& root, PlayContext& ctx) {
  root_ = &root;
  runtime_->rootTimeline = &root;
  runtime_->ctx = &ctx;
  runtime_->movie = &movie;
  // The stage size is in twips, 20 to a pixel, so a width of 11000 becomes 550.
  runtime_->stageWidth = movie.header.stage.width() / 20.0;
  runtime_->stageHeight = movie.header.stage.height() / 20.0;
  // A negative rate leaves the runtime's own frame rate in place.
  if (movie.header.frameRate >= 0) runtime_->frameRate = movie.header.frameRate;  // 0 reads as 0
  // Each frame's DoABC blocks run only once, the first time the playhead lands there; frames
  // outside ran_ are skipped.
  runtime_->afterAdvance = [this, &movie] {
    size_t frame = size_t(root_->current());
    if (frame < ran_.size() && !ran_[frame]) {
      ran_[frame] = true;
      runBlocks(movie.frames[frame]);
    }
  };
  ran_.assign(movie.frames.size(), false);
  if (movie.frames.empty()) return;
  // Frame 0 is marked first so afterAdvance never runs it again, and its blocks run before runtime
  // start so rootClass_ is already known.
  ran_[0] = true;
  runBlocks(movie.frames[0]);
  runtime_->start(rootClass_);
  runtime_->syncTransforms();
  vm_->collect();
}

void MovieScripts::content(ScriptContent& out) const { collectScriptContent(*runtime_, out); }

void MovieScripts::mouse(Mouse what, double x, double y) {
  // Input before start() is ignored, because root_ is still null.
  if (!root_) return;
  switch (what) {
    case Mouse::Up:
      runtime_->mouseUp(x, y);
      break;
    case Mouse::Move:
      runtime_->mouseMove(x, y);
      break;
    case Mouse::Down:
      runtime_->mouseDown(x, y);
      break;
  }
  runtime_->syncTransforms();
}

void MovieScripts::key(bool down, int keyCode, uint32_t charCode) {
  if (!root_) return;
  runtime_->keyEvent(down, keyCode, charCode);
  runtime_->syncTransforms();
}

void MovieScripts::textInput(int keyCode, uint32_t charCode) {
  if (!root_) return;
  runtime_->textInput(keyCode, charCode);
  runtime_->syncTransforms();
}

void MovieScripts::setClipboard(ClipboardPort* clipboard) { runtime_->clipboard = clipboard; }

bool MovieScripts::pressableAt(double x, double y) const { return root_ && runtime_->pressableAt(x, y); }

void MovieScripts::tick(const MovieData&, double frameMs) {
  if (!root_) return;
  runtime_->tick();
  // The clock moves on only after tick(), so scripts run during the tick see the previous time.
  vm_->clockMs += frameMs;
  vm_->collect();
}

}  // namespace swf::avm2
