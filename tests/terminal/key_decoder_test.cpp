/*
 * Checks how KeyDecoder turns terminal bytes into console keys, with a table of fixed inputs and
 * with random input cut at random places. Both paths go through decode(), which plays a list of
 * chunks into one decoder: a chunk with bytes is a read, an empty one is the wait running out.
 * Keys collect in order across the chunks, and the break is reported beside them. A decoder
 * carries unfinished input from one chunk to the next, so a comparison starts from a fresh one.
 * Keys are compared as describe() text, which makes a failure readable.
 */
#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "key_text.h"

namespace cdinsert::terminal {
namespace {

console::Key ch(uint8_t byte) {
  return console::Key{byte, console::KeyId::kCharacter};
}
// The 0 here is not verified by these tests: describe() prints this key and kOther by id alone, so
// a decoder that set another character would still match.
const console::Key kLeft{0, console::KeyId::kLeftArrow};
const console::Key kOther{0, console::KeyId::kOtherExtended};
const console::Key kEsc = ch(27);

// An empty chunk stands for the short wait after an Esc running out.
const std::string kTimeout;

// Rows fill this by position. The two flags default to false, so a row that expects the break must
// also write out pending, as in "false, true" at its end.
struct Case {
  const char* name;
  bool utf8;
  std::vector<std::string> chunks;
  std::vector<console::Key> keys;
  bool pending = false;   // an Esc still waits for more at the end
  bool breakKey = false;  // Ctrl-\ came
};

struct Decoded {
  std::vector<console::Key> keys;
  bool breakKey = false;
};

// Plays the chunks in order and returns the keys of the whole run, not those of the last chunk.
// What is still unfinished stays in the decoder, where the caller can ask escapePending().
Decoded decode(KeyDecoder& decoder, const std::vector<std::string>& chunks) {
  std::deque<console::Key> keys;
  bool breakKey = false;
  for (const std::string& chunk : chunks) {
    if (chunk.empty()) {
      decoder.expire(keys);
    } else {
      // feed() must stand left of the ||. With breakKey first, a break already seen would
      // short-circuit the call, and the later chunks would never reach the decoder.
      breakKey = decoder.feed(chunk, keys) || breakKey;
    }
  }
  return {{keys.begin(), keys.end()}, breakKey};
}

// The table must follow the constants it copies, as namespace-scope objects are initialized in
// order of definition. Byte 0 is built with std::string(1, '\0') because the literal "\0" would
// convert to an empty string, which decode() takes for the wait. A literal is split where a hex
// escape would swallow the next letter: "\x1c" "b" is two bytes, "\x1cb" a single escape. Near
// misses are listed on purpose: parameter 200 is a paste marker and gives no key, while 20, 2000
// and 1;200 give kOther.
const Case kCases[] = {
    {"printable ascii", true, {"aZ~ 0"}, {ch('a'), ch('Z'), ch('~'), ch(' '), ch('0')}},
    {"enter is 13, line feed stays 10", true, {"\r\n"}, {ch(13), ch(10)}},
    {"delete and backspace are 8", true, {"\x7f\x08"}, {ch(8), ch(8)}},
    {"control letters as sent",
     true,
     {"\x01\x03\x09\x0e\x1a"},
     {ch(1), ch(3), ch(9), ch(14), ch(26)}},
    {"ctrl-space is byte 0", true, {std::string(1, '\0')}, {ch(0)}},
    {"lone esc after the wait", true, {"\x1b", kTimeout}, {kEsc}},
    {"lone esc waits for more", true, {"\x1b"}, {}, true},
    {"esc esc", true, {"\x1b\x1b", kTimeout}, {kEsc, kEsc}},
    {"wait with nothing pending", true, {"a", kTimeout}, {ch('a')}},
    {"esc, wait, then letters", true, {"\x1b", kTimeout, "[D"}, {kEsc, ch('['), ch('D')}},
    {"left arrow", true, {"\x1b[D"}, {kLeft}},
    {"left arrow, application mode", true, {"\x1bOD"}, {kLeft}},
    {"ctrl-left", true, {"\x1b[1;5D"}, {kLeft}},
    {"shift-left", true, {"\x1b[1;2D"}, {kLeft}},
    {"old-style modified SS3 left", true, {"\x1bO5D"}, {kLeft}},
    {"arrows other than left",
     true,
     {"\x1b[A\x1b[B\x1b[C\x1bOA"},
     {kOther, kOther, kOther, kOther}},
    {"editing keys",
     true,
     {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~\x1b[H\x1b[F"},
     {kOther, kOther, kOther, kOther, kOther, kOther}},
    {"function keys", true, {"\x1bOP\x1b[15~\x1b[24;5~"}, {kOther, kOther, kOther}},
    {"ctrl-right and shift-tab", true, {"\x1b[1;5C\x1b[Z"}, {kOther, kOther}},
    {"sequence then a letter", true, {"\x1b[Ax"}, {kOther, ch('x')}},
    {"sequence split everywhere", true, {"\x1b", "[", "1", ";", "5", "D", "z"}, {kLeft, ch('z')}},
    {"ss3 split", true, {"\x1b", "O", "D"}, {kLeft}},
    {"alt with a letter", true, {"\x1bx"}, {kOther}},
    {"alt with enter", true, {"\x1b\r"}, {kOther}},
    {"alt with a utf-8 letter is one key", true, {"\x1b\xc3\xa9", "a"}, {kOther, ch('a')}},
    {"alt-[ cut off by the wait", true, {"\x1b[", kTimeout, "a"}, {kOther, ch('a')}},
    {"sequence cut by a control byte", true, {"\x1b[1\r"}, {kOther, ch(13)}},
    {"sequence cut by another esc", true, {"\x1b[1\x1b[D"}, {kOther, kLeft}},
    {"linux function keys", true, {"\x1b[[A\x1b[[E", "\x1b[", "[", "B"}, {kOther, kOther, kOther}},
    {"linux function key cut by another esc", true, {"\x1b[[\x1bx"}, {kOther, kOther}},
    {"linux function key cut by esc esc", true, {"\x1b[[\x1b\x1b", kTimeout}, {kOther, kEsc, kEsc}},
    {"linux function key cut by a control byte", true, {"\x1b[[\r"}, {kOther, ch(13)}},
    {"linux function key cut by a utf-8 letter", true, {"\x1b[[\xc3\xa9"}, {kOther, ch(0x82)}},
    {"linux function key cut by a digit", true, {"\x1b[[1"}, {kOther, ch('1')}},
    {"linux function key cut off by the wait", true, {"\x1b[[", kTimeout, "A"}, {kOther, ch('A')}},
    {"linux function key in other locales", false, {"\x1b[[\xe9"}, {kOther, ch(0xE9)}},
    {"cp437 letters",
     true,
     {"é", "ü", "ñ", "£", "½", "─"},
     {ch(0x82), ch(0x81), ch(0xA4), ch(0x9C), ch(0xAB), ch(0xC4)}},
    {"utf-8 in pieces", true, {"\xc3", "\xa9", "\xe2", "\x94", "\x80"}, {ch(0x82), ch(0xC4)}},
    {"character without a byte", true, {"a€b😀c"}, {ch('a'), ch('b'), ch('c')}},
    {"stray continuation byte", true, {"\xa9x"}, {ch('x')}},
    {"truncated character", true, {"\xc3x\xe2\x94y"}, {ch('x'), ch('y')}},
    {"truncated character then a sequence", true, {"\xe2\x94\x1b[D"}, {kLeft}},
    {"overlong encodings", true, {"\xc0\xaf\xe0\x80\xaf\xf0\x80\x80\xafx"}, {ch('x')}},
    {"surrogate and beyond unicode", true, {"\xed\xa0\x80\xf4\x90\x80\x80x"}, {ch('x')}},
    {"bytes that never start a character", true, {"\xf5\xfe\xffx"}, {ch('x')}},
    {"high bytes pass in other locales",
     false,
     {"\xe9\x82\xc3\xa9"},
     {ch(0xE9), ch(0x82), ch(0xC3), ch(0xA9)}},
    {"sequences in other locales", false, {"\x1b[D\x1b", kTimeout}, {kLeft, kEsc}},
    // Ctrl-\ is the break, never a key, wherever it comes.
    {"ctrl-backslash is the break",
     true,
     {"a\x1c"
      "b"},
     {ch('a'), ch('b')},
     false,
     true},
    {"ctrl-backslash within a sequence", true, {"\x1b[1\x1c;5D"}, {kLeft}, false, true},
    {"ctrl-backslash after a lone esc", true, {"\x1b\x1c", kTimeout}, {kEsc}, false, true},
    // What the terminal answers is no key: strings to BEL or ST, mouse
    // reports, paste markers.
    {"osc answer to bel", true, {"\x1b]11;rgb:0000/0000/0000\x07x"}, {ch('x')}},
    {"osc answer to st", true, {"\x1b]10;rgb:ffff/ffff/ffff\x1b\\x"}, {ch('x')}},
    {"dcs, sos, pm and apc strings",
     true,
     {"\x1bP1$r0m\x1b\\\x1bXs\x1b\\\x1b^p\x07\x1b_a\x1b\\y"},
     {ch('y')}},
    {"string split everywhere", true, {"\x1b", "]", "11;rgb:0", "\x1b", "\\", "z"}, {ch('z')}},
    {"string left open waits", true, {"\x1b]11;rgb"}, {}, true},
    {"string cut off by the wait gives nothing", true, {"\x1b]11;rgb", kTimeout, "a"}, {ch('a')}},
    {"alt-] is still a key", true, {"\x1b]", kTimeout, "a"}, {kOther, ch('a')}},
    {"esc in a string starts a sequence", true, {"\x1b]11;\x1b[D"}, {kLeft}},
    {"x10 mouse report", true, {"\x1b[M !!a"}, {ch('a')}},
    {"x10 mouse report with high bytes", true, {"\x1b[M\xe0\xff\x80", "a"}, {ch('a')}},
    {"sgr mouse press and release", true, {"\x1b[<0;12;5M\x1b[<0;12;5mb"}, {ch('b')}},
    {"bracketed paste markers", true, {"\x1b[200~hi\x1b[201~"}, {ch('h'), ch('i')}},
    {"other tilde keys stay keys",
     true,
     {"\x1b[20~\x1b[2000~\x1b[1;200~"},
     {kOther, kOther, kOther}},
    {"keypad enter in application mode is a key", true, {"\x1bOM"}, {kOther}},
};

// GoogleTest finds this by argument-dependent lookup and shows the row's name in a failure, where
// it would otherwise dump the bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

class KeyDecoderCase : public testing::TestWithParam<Case> {};

TEST_P(KeyDecoderCase, Decodes) {
  const Case& c = GetParam();
  KeyDecoder decoder(c.utf8);
  const Decoded decoded = decode(decoder, c.chunks);
  EXPECT_EQ(describe(decoded.keys), describe(c.keys));
  // Tells input that is held back from input that was dropped: a lone "\x1b" gives no keys in
  // either case, but must leave the decoder pending.
  EXPECT_EQ(decoder.escapePending(), c.pending);
  EXPECT_EQ(decoded.breakKey, c.breakKey);
}

// GoogleTest takes only letters, digits and underscores in these names and requires them to be
// unique. "alt-[ cut off by the wait" becomes "alt___cut_off_by_the_wait", so two rows must differ
// in more than punctuation.
INSTANTIATE_TEST_SUITE_P(Table, KeyDecoderCase, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& param) {
                           std::string name;
                           for (const char* p = param.param.name; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

// However input is split between reads, it decodes the same.
TEST(KeyDecoder, SplittingNeverChangesTheKeys) {
  // Chosen so that random picks often form beginnings, middles and ends of sequences, strings,
  // mouse reports and UTF-8 characters, along with bytes that cut them short. It holds no zero
  // byte, which would end the literal early.
  const std::string alphabet = "\x1b[O;15D~ax\r\x7f\xc3\xa9\xe2\x94\x80\xf0\x9f\xff]P<M\x07\\\x1c";
  // The fixed seed, used with plain % and no distribution, gives the same inputs on every run, so
  // a failure can be repeated.
  std::mt19937 random(437);
  for (const bool utf8 : {true, false}) {
    for (int round = 0; round < 200; ++round) {
      std::string input;
      for (int i = 0; i < 64; ++i) input += alphabet[random() % alphabet.size()];
      std::vector<std::string> pieces;
      for (std::size_t at = 0; at < input.size();) {
        // Pieces are 1 to 5 bytes long and never empty, so decode() does not mistake one for the
        // wait. The last may be shorter: from 62, a length of 5 takes the remaining 2 bytes, and
        // 67 ends the loop.
        const std::size_t length = 1 + random() % 5;
        pieces.push_back(input.substr(at, length));
        at += length;
      }
      KeyDecoder whole(utf8), split(utf8);
      const Decoded inOne = decode(whole, {input}), inPieces = decode(split, pieces);
      ASSERT_EQ(describe(inOne.keys), describe(inPieces.keys));
      ASSERT_EQ(inOne.breakKey, inPieces.breakKey);
      // Equal keys are not enough: the input may end inside a sequence, and both decoders must
      // then agree on whether an Esc is still waiting.
      ASSERT_EQ(whole.escapePending(), split.escapePending());
    }
  }
}

}  // namespace
}  // namespace cdinsert::terminal
