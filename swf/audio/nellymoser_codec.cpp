// Nellymoser (codecs.h). Each 64-byte block codes 256 samples as two halves of 128
// transform coefficients (124 coded, 4 always zero).
//
// A block opens with the spectral envelope: a 6-bit start level and 22 five-bit steps,
// one level per band of 23 bands of 2 to 15 coefficients. The envelope alone decides how
// many bits (0 to 6) each coefficient gets, by a fixed-point search for the offset that
// spends 198 bits per half; encoder and decoder must run that search identically, so its
// arithmetic (shifts, 16-bit intermediates, the iteration limits) is kept exactly. A
// coefficient with bits is a quantizer level times its band's amplitude; one without is
// that amplitude over the square root of two with a random sign, as noise fill. Each half
// goes through an inverse MDCT and is overlapped with the previous half under a sine
// window. Bit fields are read least significant bit first.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "swf/audio/codecs.h"

namespace swf::audio {

namespace {

constexpr int kBlockBytes = 64;
constexpr int kHalf = 128;   // coefficients, and samples out, per half
constexpr int kCoded = 124;  // coefficients coded per half
constexpr int kBands = 23;
constexpr int kEnvelopeBits = 116;  // 6 + 22 * 5
constexpr int kHalfBits = 198;      // coefficient bits per half
constexpr int kMaxCodeBits = 6;
constexpr float kSqrtHalf = 0.70710678f;
constexpr int32_t kMaxLevel = 2048 * 40;  // an amplitude of 2^37, far past full scale

constexpr uint8_t kBandSizes[kBands] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 4, 4, 5, 6, 6, 7, 8, 9, 10, 12, 14, 15};

constexpr uint16_t kStartLevels[64] = {
    3134,  5342,  6870,  7792,  8569,  9185,  9744,  10191, 10631, 11061, 11434, 11770, 12116, 12513, 12925, 13300,
    13674, 14027, 14352, 14716, 15117, 15477, 15824, 16157, 16513, 16804, 17090, 17401, 17679, 17948, 18238, 18520,
    18764, 19078, 19381, 19640, 19921, 20205, 20500, 20813, 21162, 21465, 21794, 22137, 22453, 22756, 23067, 23350,
    23636, 23926, 24227, 24521, 24819, 25107, 25414, 25730, 26120, 26497, 26895, 27344, 27877, 28463, 29426, 31355};

constexpr int16_t kLevelSteps[32] = {-11725, -9420, -7910, -6801, -5948, -5233, -4599, -4039, -3507, -3030, -2596,
                                     -2170,  -1774, -1383, -1016, -660,  -329,  -1,    337,   696,   1085,  1512,
                                     1962,   2433,  2968,  3569,  4314,  5279,  6622,  8154,  10076, 12975};

// Quantizer levels: for b bits, the 2^b levels start at index 2^b - 1.
constexpr float kLevels[127] = {
    0.0000000000f,  -0.8472560048f, 0.7224709988f,  -1.5247479677f, -0.4531480074f, 0.3753609955f,  1.4717899561f,
    -1.9822579622f, -1.1929379702f, -0.5829370022f, -0.0693780035f, 0.3909569979f,  0.9069200158f,  1.4862740040f,
    2.2215409279f,  -2.3887870312f, -1.8067539930f, -1.4105420113f, -1.0773609877f, -0.7995010018f, -0.5558109879f,
    -0.3334020078f, -0.1324490011f, 0.0568020009f,  0.2548770010f,  0.4773550034f,  0.7386850119f,  1.0443060398f,
    1.3954459429f,  1.8098750114f,  2.3918759823f,  -2.3893830776f, -1.9884680510f, -1.7514040470f, -1.5643119812f,
    -1.3922129869f, -1.2164649963f, -1.0469499826f, -0.8905100226f, -0.7645580173f, -0.6454579830f, -0.5259280205f,
    -0.4059549868f, -0.3029719889f, -0.2096900046f, -0.1239869967f, -0.0479229987f, 0.0257730000f,  0.1001340002f,
    0.1737180054f,  0.2585540116f,  0.3522900045f,  0.4569880068f,  0.5767750144f,  0.7003160119f,  0.8425520062f,
    1.0093879700f,  1.1821349859f,  1.3534560204f,  1.5320819616f,  1.7332619429f,  1.9722349644f,  2.3978140354f,
    -2.5756309032f, -2.0573320389f, -1.8984919786f, -1.7727810144f, -1.6662600040f, -1.5742180347f, -1.4993319511f,
    -1.4316639900f, -1.3652280569f, -1.3000990152f, -1.2280930281f, -1.1588579416f, -1.0921250582f, -1.0135740042f,
    -0.9202849865f, -0.8287050128f, -0.7374889851f, -0.6447759867f, -0.5590940118f, -0.4857139885f, -0.4110319912f,
    -0.3459700048f, -0.2851159871f, -0.2341620028f, -0.1870580018f, -0.1442500055f, -0.1107169986f, -0.0739680007f,
    -0.0365610011f, -0.0073290002f, 0.0203610007f,  0.0479039997f,  0.0751969963f,  0.0980999991f,  0.1220389977f,
    0.1458999962f,  0.1694349945f,  0.1970459968f,  0.2252430022f,  0.2556869984f,  0.2870100141f,  0.3197099864f,
    0.3525829911f,  0.3889069855f,  0.4334920049f,  0.4769459963f,  0.5204820037f,  0.5644530058f,  0.6122040153f,
    0.6685929894f,  0.7341650128f,  0.8032159805f,  0.8784040213f,  0.9566209912f,  1.0397069454f,  1.1293770075f,
    1.2211159468f,  1.3080279827f,  1.4024800062f,  1.5056819916f,  1.6227730513f,  1.7724959850f,  1.9430880547f,
    2.2903931141f};

// The search's constants: the offset's first guess scales the level sum by 4228 / 2^15,
// and 2^19 relates the level scale to bits.
constexpr int kOffsetScale = 4228;
constexpr int kOffsetShift = 19;

class BitReader {
 public:
  BitReader(const uint8_t* data, int bitOffset) : data_(data), pos_(bitOffset) {}
  uint32_t read(int bits) {
    uint32_t v = 0;
    for (int k = 0; k < bits; ++k, ++pos_) v |= uint32_t((data_[pos_ >> 3] >> (pos_ & 7)) & 1) << k;
    return v;
  }

 private:
  const uint8_t* data_;
  int pos_;
};

// A left shift for positive counts, an arithmetic right shift for negative ones; on the
// 32-bit two's complement values the search was defined with.
int32_t shiftBy(int32_t v, int shift) { return shift > 0 ? int32_t(uint32_t(v) << shift) : v >> -shift; }

int floorLog2(uint32_t v) {
  int n = 0;
  while (v >>= 1) ++n;
  return n;
}

// Shifts v up until its top bit is bit 30 (of its magnitude); returns the shift, 31 for 0.
int normalize(int32_t& v) {
  if (v == 0) return 31;
  int shift = 30 - floorLog2(uint32_t(std::abs(v)));
  v = int32_t(uint32_t(v) << shift);
  return shift;
}

int bitsFor(int16_t level, int32_t offset, int scale) {
  int32_t b = level - offset;
  b = ((b >> (scale - 1)) + 1) >> 1;
  return b < 0 ? 0 : b > kMaxCodeBits ? kMaxCodeBits : b;
}

int totalBits(const int16_t* levels, int32_t offset, int scale) {
  int sum = 0;
  for (int i = 0; i < kCoded; ++i) sum += bitsFor(levels[i], offset, scale);
  return sum;
}

// Bits per coefficient from the envelope levels (integers kept as floats by the caller).
void allocateBits(const int32_t* envelope, int* bits) {
  int32_t peak = 0;
  for (int i = 0; i < kCoded; ++i) peak = std::max(peak, envelope[i]);
  int shift = normalize(peak) - 16;
  int16_t levels[kCoded];
  int32_t sum = 0;
  for (int i = 0; i < kCoded; ++i) {
    levels[i] = int16_t(shiftBy(envelope[i], shift));
    levels[i] = int16_t((3 * levels[i]) >> 2);
    sum += levels[i];
  }
  shift += 11;
  const int scale = shift;
  sum -= shiftBy(kHalfBits, shift);
  shift += normalize(sum);
  int32_t low = (kOffsetScale * (sum >> 16)) >> 15;
  low = shiftBy(low, scale - (kOffsetShift + shift - 31));
  int spent = totalBits(levels, low, scale);

  if (spent != kHalfBits) {
    // Step the offset by a guess from the surplus until the spending crosses the target...
    int32_t step = spent - kHalfBits;
    int doublings = 0;
    for (; std::abs(step) <= 16383; ++doublings) step *= 2;
    step = (step * kOffsetScale) >> 15;
    step = shiftBy(step, scale - (kOffsetShift + doublings - 15));
    int32_t previous = low;
    int previousSpent = spent;
    int round = 1;
    for (; round < 20; ++round) {
      previous = low;
      low += step;
      previousSpent = spent;
      spent = totalBits(levels, low, scale);
      if ((spent - kHalfBits) * (previousSpent - kHalfBits) <= 0) break;
    }
    // ...then bisect between the offsets on either side of it.
    int32_t high;
    int highSpent, lowSpent;
    if (spent > kHalfBits) {
      high = low;
      highSpent = spent;
      low = previous;
      lowSpent = previousSpent;
    } else {
      high = previous;
      highSpent = previousSpent;
      lowSpent = spent;
    }
    for (; spent != kHalfBits && round <= 19; ++round) {
      int32_t mid = (high + low) >> 1;
      spent = totalBits(levels, mid, scale);
      if (spent > kHalfBits) {
        high = mid;
        highSpent = spent;
      } else {
        low = mid;
        lowSpent = spent;
      }
    }
    if (std::abs(highSpent - kHalfBits) >= std::abs(lowSpent - kHalfBits)) {
      spent = lowSpent;
    } else {
      low = high;
      spent = highSpent;
    }
  }

  for (int i = 0; i < kCoded; ++i) bits[i] = bitsFor(levels[i], low, scale);
  if (spent <= kHalfBits) return;
  // Over budget: the first coefficients keep their bits up to the budget.
  int used = 0, i = 0;
  while (used < kHalfBits) used += bits[i++];
  bits[i - 1] -= used - kHalfBits;
  for (; i < kCoded; ++i) bits[i] = 0;
}

// For each of the 256 outputs of one half's inverse MDCT: the sine window's weight times
// cos(pi / 128 * (n + 1/2 + 64) * (k + 1/2)) for every coded coefficient k.
const float* imdctTable() {
  static const std::vector<float> table = [] {
    std::vector<float> t(size_t(2 * kHalf * kCoded));
    const double pi = 3.14159265358979323846;
    for (int n = 0; n < 2 * kHalf; ++n) {
      double w = std::sin(pi * (n + 0.5) / (2 * kHalf));
      for (int k = 0; k < kCoded; ++k)
        t[size_t(n * kCoded + k)] = float(w * std::cos(pi / kHalf * (n + 0.5 + kHalf / 2) * (k + 0.5)));
    }
    return t;
  }();
  return table.data();
}

}  // namespace

void NellymoserDecoder::decodeBlock(const uint8_t* block, int16_t* out) {
  // The envelope: a level per coefficient, and the amplitude it stands for.
  int32_t envelope[kCoded];
  float amplitude[kCoded];
  BitReader head(block, 0);
  int32_t level = kStartLevels[head.read(6)];
  for (int band = 0, i = 0; band < kBands; ++band) {
    if (band > 0) level += kLevelSteps[head.read(5)];
    // 2^(level / 2048), scaled to 16-bit output.
    // Hostile steps can raise the level without end; capped, sums stay finite.
    float a = float(std::exp2(std::min(level, kMaxLevel) / 2048.0) / 8.0);
    for (int j = 0; j < kBandSizes[band]; ++j, ++i) {
      envelope[i] = level;
      amplitude[i] = a;
    }
  }
  int bits[kCoded];
  allocateBits(envelope, bits);

  const float* cosines = imdctTable();
  for (int half = 0; half < 2; ++half) {
    float coef[kCoded];
    BitReader r(block, kEnvelopeBits + half * kHalfBits);
    for (int k = 0; k < kCoded; ++k) {
      if (bits[k] > 0) {
        coef[k] = kLevels[(1 << bits[k]) - 1 + int(r.read(bits[k]))] * amplitude[k];
      } else {
        noise_ = noise_ * 1664525u + 1013904223u;
        coef[k] = kSqrtHalf * amplitude[k] * (noise_ & 0x80000000u ? -1.0f : 1.0f);
      }
    }
    for (int n = 0; n < 2 * kHalf; ++n) {
      const float* c = cosines + n * kCoded;
      float y = 0;
      for (int k = 0; k < kCoded; ++k) y += coef[k] * c[k];
      if (n < kHalf) {
        float s = std::round(y + overlap_[n]);
        out[half * kHalf + n] = int16_t(s >= 32767 ? 32767 : s >= -32768 ? s : -32768);  // NaN: -32768
      } else {
        overlap_[n - kHalf] = y;
      }
    }
  }
}

bool NellymoserDecoder::decode(const uint8_t* data, size_t size, size_t maxFrames, std::vector<int16_t>& out) {
  int16_t samples[2 * kHalf];
  for (size_t at = 0; at + kBlockBytes <= size && maxFrames > 0; at += kBlockBytes) {
    decodeBlock(data + at, samples);
    size_t n = std::min<size_t>(2 * kHalf, maxFrames);
    out.insert(out.end(), samples, samples + n);
    maxFrames -= n;
  }
  return size % kBlockBytes == 0 || maxFrames == 0;
}

}  // namespace swf::audio
