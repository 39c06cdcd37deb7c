/*
 * Walks the story scripts through all their choices and reports the endings, faults and unreached
 * lines. Explore first works out, for each script line, what the lines ahead can still notice of
 * the game, then forks a Walker for each script that no other one leads to. A Walker reads until a
 * choice, boils the game down to a key of what still matters, and goes on only if that key is new,
 * with one process per option. The processes share one memory mapping for states, coverage and job
 * tokens, and send text records through one pipe. When the last write end closes, Explore builds
 * paths, findings and counts from the records. Index, mapping and pipe must exist before the first
 * fork, because the walks inherit them.
 */
#include "authoring/Explorer.h"

#include "app/App.h"
#include "authoring/Reader.h"
#include "authoring/StoryGraph.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/RichText.h"
#include "story/CSVReader.h"
#include "story/Content_Script.h"
#include "story/GameSystem.h"
#include "story/SaveKeys.h"
#include "story/StoryDesign.h"
#include "story/StoryLaunch.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <bitset>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <iostream>
#include <map>
#include <semaphore.h>
#include <set>
#include <sstream>
#include <csignal>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kap::authoring {
namespace fs = std::filesystem;
namespace SD = StoryDesign;

namespace {

// What the lines from one line on can still test and change, gathered over every way on
// (within the script and into the scripts that follow).
struct Future {
    // Words in tests are matched against the end of a held keyword, words in anywhere against any
    // part of it. The entries of writes are keywords that lines ahead may store.
    std::set<std::string> tests, anywhere, writes;
    // These ask for more than single words: anyKeyword whether anything at all is held, time for
    // the story time compared with the limit, counts for the comparison of the two word lists.
    bool anyKeyword = false, time = false, counts = false;
    // Chapters whose stored times a title ahead may take out; StateKey keeps the entries of
    // gs.myTimes for these chapters and drops the others.
    std::set<int> titleChapters;
    // For each keyword a line can store (Items), whether its being held now can still change
    // what a test ahead finds (liveTest) or what the game count ahead counts (liveCount): a
    // line ahead looks at it before any line removes it or sets it anew.
    std::vector<std::uint64_t> liveTest, liveCount;
    // The minutes of story time that can still come before a line ahead compares the time with
    // the limit (more than the limit: that comparison is decided, whatever the time now).
    std::bitset<SD::kStoryTimeLimit + 1> offsets;

    // Takes the union with o and tells whether anything was new. Comparing the summed sizes is
    // enough because the sets only grow here. The live bits and the offsets are left to the
    // constructor of FutureIndex, since they must first pass through the line's kill mask and its
    // minutes.
    bool Merge(const Future& o) {
        const std::size_t before = tests.size() + anywhere.size() + writes.size() + titleChapters.size();
        const bool changedFlags = (!anyKeyword && o.anyKeyword) || (!time && o.time) || (!counts && o.counts);
        tests.insert(o.tests.begin(), o.tests.end());
        anywhere.insert(o.anywhere.begin(), o.anywhere.end());
        writes.insert(o.writes.begin(), o.writes.end());
        titleChapters.insert(o.titleChapters.begin(), o.titleChapters.end());
        anyKeyword = anyKeyword || o.anyKeyword;
        time = time || o.time;
        counts = counts || o.counts;
        return changedFlags || tests.size() + anywhere.size() + writes.size() + titleChapters.size() != before;
    }
};

bool Contains(const std::string& item, const std::string& word) { return item.find(word) != std::string::npos; }

// GameSystem::HasItem(word) looks for "word|": a keyword held that ends in the word.
bool EndsWith(const std::string& item, const std::string& word) {
    // The sizes are compared first because the subtraction is unsigned and would wrap for a word
    // longer than the item. For the item "abc" and the word "bc" it compares two characters from
    // position 1.
    return item.size() >= word.size() && item.compare(item.size() - word.size(), word.size(), word) == 0;
}

bool HasListWord(const std::string& item) {
    for (const auto* list : {&GameSystem::kSpaceWords, &GameSystem::kBaumWords})
        for (const char* w : *list)
            if (EndsWith(item, w))
                return true;
    return false;
}

// Holds the script graphs and one Future per line. It is built once before the walk forks and only
// read afterwards, so the walks can use the inherited copy without locks.
class FutureIndex {
public:
    // Works in three steps: number the keywords that lines store, note what each line does by
    // itself, then carry these facts backward along the edges until nothing is added. A script
    // name without a script in the content is passed over.
    FutureIndex(Content& content, const std::vector<std::string>& scripts, int horizon) {
        for (const std::string& name : scripts)
            if (const ScriptFile* s = content.Script(name))
                graphs_.emplace(name, BuildScriptGraph(*s, content));
        // Every keyword a line may store: the only ones the choices string can hold.
        for (auto& [name, g] : graphs_)
            for (int l = 1; l <= g.LineCount(); ++l)
                for (const std::string& w : g[l].writes)
                    if (!itemIndex_.count(w)) {
                        // The size before the push is the position the keyword gets, so items_ and
                        // itemIndex_ stay the inverse of each other.
                        itemIndex_[w] = items_.size();
                        items_.push_back(w);
                    }
        // One bit per keyword, with at least one word even when no line stores anything: 0 items
        // give 1 word, 64 give 2 and 130 give 3.
        const std::size_t words = items_.size() / 64 + 1;
        // What a line does by itself, kept apart from the merged futures: kill is applied again on
        // each pass to whatever comes from the following lines.
        struct Own {
            std::vector<std::uint64_t> usedTest, usedCount, kill;
        };
        std::map<std::string, std::vector<Own>> own;
        for (auto& [name, g] : graphs_) {
            std::vector<Future>& f = futures_[name];
            f.resize(g.lines.size());
            std::vector<Own>& o = own[name];
            o.resize(g.lines.size());
            // The chapter number is read from the last two characters of the script name, so a
            // name ending in "07" is chapter 7. If they are no number, the script's titles add
            // nothing to titleChapters.
            const std::string digits = name.size() >= 2 ? name.substr(name.size() - 2) : name;
            const std::optional<int> chapter = CSVReader::ParseInt32(digits);
            for (int l = 0; l <= g.LineCount(); ++l) {
                Future& fl = f[static_cast<std::size_t>(l)];
                Own& ol = o[static_cast<std::size_t>(l)];
                fl.liveTest.assign(words, 0);
                fl.liveCount.assign(words, 0);
                ol.usedTest.assign(words, 0);
                ol.usedCount.assign(words, 0);
                ol.kill.assign(words, 0);
                if (l == 0)
                    continue;
                const LineNode& n = g[l];
                fl.tests.insert(n.tests.begin(), n.tests.end());
                fl.anywhere.insert(n.anywhere.begin(), n.anywhere.end());
                fl.writes.insert(n.writes.begin(), n.writes.end());
                fl.anyKeyword = n.testsAnyKeyword;
                fl.time = n.testsTime;
                // A comparison at this very line happens with no further minutes passed, hence
                // offset 0.
                if (n.testsTime)
                    fl.offsets.set(0);
                if (n.minutes < 0)
                    timeFalls_ = true;
                fl.counts = n.countsGames;
                if ((n.typ == "kapitel" || n.typ == "kapitelohnepling") && chapter) {
                    // ChapterOfTitle is given the line the first edge leads to, or 0 when the
                    // title leads nowhere.
                    const int next = n.edges.empty() ? 0 : n.edges.front().line;
                    fl.titleChapters.insert(SD::ChapterOfTitle(*chapter, next));
                }
                // The text matching between keywords and lines is done once here and stored as
                // bits; the passes below then need only word operations.
                for (std::size_t i = 0; i < items_.size(); ++i) {
                    const std::string& item = items_[i];
                    const std::uint64_t bit = std::uint64_t(1) << (i % 64);
                    bool used = false;
                    for (const std::string& t : n.tests)
                        used = used || EndsWith(item, t);
                    for (const std::string& t : n.anywhere)
                        used = used || Contains(item, t);
                    if (used)
                        ol.usedTest[i / 64] |= bit;
                    if (n.countsGames && HasListWord(item))
                        ol.usedCount[i / 64] |= bit;
                    // A line ends the life of a keyword's present state when it removes a word the
                    // keyword ends in, or when it sets exactly this keyword.
                    const bool killed =
                        std::any_of(n.kills.begin(), n.kills.end(), [&](const std::string& k) { return EndsWith(item, k); }) ||
                        std::find(n.sets.begin(), n.sets.end(), item) != n.sets.end();
                    if (killed)
                        ol.kill[i / 64] |= bit;
                }
                // A line's own look at a keyword goes in without the kill mask. A line that both
                // tests and removes a keyword therefore still has it live, because the state on
                // arrival matters to its test.
                fl.liveTest = ol.usedTest;
                fl.liveCount = ol.usedCount;
            }
        }
        // Every line takes in what the lines it leads to can do, until nothing changes. With a
        // horizon of n scripts, a way into another script takes in what that script does within
        // a horizon of n - 1 (the previous round); 0 is no horizon.
        const auto own0 = futures_;
        // Empty in the first round, so with a horizon above 1 that round finds nothing across
        // scripts. With a horizon of 3, round 1 covers the script itself, round 2 adds one script
        // further and round 3 adds two.
        std::map<std::string, std::vector<Future>> previous;
        // A horizon of 0 runs a single round in which edges into other scripts read futures_
        // itself, so facts travel through any number of scripts.
        for (int round = 1; round <= std::max(1, horizon); ++round) {
            futures_ = own0;
            for (bool changed = true; changed;) {
                changed = false;
                // Going from the last line up lets a later line's facts reach the earlier ones in
                // one pass. Edges that lead backward or into other scripts can need further
                // passes, which is why the loop runs until nothing changes.
                for (auto& [name, g] : graphs_)
                    for (int l = g.LineCount(); l >= 1; --l) {
                        Future& here = futures_[name][static_cast<std::size_t>(l)];
                        const Own& o = own[name][static_cast<std::size_t>(l)];
                        for (const Edge& e : g[l].edges) {
                            const bool across = !e.script.empty() && e.script != name;
                            if (across && horizon == 1)
                                continue;
                            const Future* next = across && horizon > 1 ? At(previous, e.script, e.line)
                                                                       : At(futures_, e.script.empty() ? name : e.script, e.line);
                            // The edge leads to a script that is not indexed, to a line outside
                            // it, or across scripts in the first round; there is nothing to take
                            // in.
                            if (!next)
                                continue;
                            changed = here.Merge(*next) || changed;
                            // What lies some minutes ahead of the next line lies that much further
                            // ahead of this one: a comparison 5 minutes on from the next line is
                            // 15 minutes on from a line that takes 10. Bits pushed past the limit
                            // fall off the bitset, as those comparisons are decided. Negative
                            // minutes shift by nothing; TimeFalls() then makes StateKey keep the
                            // exact time.
                            const auto offsets = here.offsets | (next->offsets << std::max(0, g[l].minutes));
                            changed = changed || offsets != here.offsets;
                            here.offsets = offsets;
                            for (std::size_t w = 0; w < words; ++w) {
                                const std::uint64_t test = here.liveTest[w] | (next->liveTest[w] & ~o.kill[w]);
                                const std::uint64_t count = here.liveCount[w] | (next->liveCount[w] & ~o.kill[w]);
                                changed = changed || test != here.liveTest[w] || count != here.liveCount[w];
                                here.liveTest[w] = test;
                                here.liveCount[w] = count;
                            }
                        }
                    }
            }
            previous = futures_;
        }
    }

    // Used for the tables of a round while they are being built. Line numbers start at 1, so 0 is
    // refused like a line past the end, and null means that nothing is known about the place.
    static const Future* At(const std::map<std::string, std::vector<Future>>& futures, const std::string& script, int line) {
        auto it = futures.find(script);
        if (it == futures.end() || line < 1 || line >= static_cast<int>(it->second.size()))
            return nullptr;
        return &it->second[static_cast<std::size_t>(line)];
    }

    // The same lookup in the finished table. The pointer stays valid as long as the index, whose
    // table no longer changes after construction.
    const Future* At(const std::string& script, int line) const {
        auto it = futures_.find(script);
        if (it == futures_.end() || line < 1 || line >= static_cast<int>(it->second.size()))
            return nullptr;
        return &it->second[static_cast<std::size_t>(line)];
    }
    const std::map<std::string, ScriptGraph>& Graphs() const { return graphs_; }
    // A clock line takes time away: the time is then kept as it is in the states.
    bool TimeFalls() const { return timeFalls_; }
    // The item's place in the live sets, or -1 for a keyword no line stores.
    int ItemIndex(const std::string& item) const {
        auto it = itemIndex_.find(item);
        return it == itemIndex_.end() ? -1 : static_cast<int>(it->second);
    }

private:
    std::map<std::string, ScriptGraph> graphs_;
    std::map<std::string, std::vector<Future>> futures_;
    // items_ gives the keyword for a bit position, itemIndex_ the position for a keyword.
    std::vector<std::string> items_;
    std::map<std::string, std::size_t> itemIndex_;
    bool timeFalls_ = false;
};

// Whether storing or removing keyword a can change whether word b is held.
bool Related(const std::string& a, const std::string& b) { return EndsWith(a, b) || EndsWith(b, a); }

// An index of -1, a keyword no line stores, counts as not live. Index 70 is bit 6 of the second
// word.
bool Live(const std::vector<std::uint64_t>& bits, int i) {
    return i >= 0 && (bits[static_cast<std::size_t>(i) / 64] >> (i % 64)) & 1;
}

// The items of a list kept as "|a|b|" (the choices, the story times), empty ones left out.
std::vector<std::string> BarItems(std::string_view list) {
    std::vector<std::string> items;
    while (!list.empty()) {
        const auto bar = list.find('|');
        // A bar at position 0 means an empty item. For "|a|b|" the leading bar gives nothing, then
        // come "a" and "b", and the last bar leaves an empty list that ends the loop.
        if (bar != 0)
            items.emplace_back(list.substr(0, bar));
        list = bar == std::string_view::npos ? std::string_view() : list.substr(bar + 1);
    }
    return items;
}

// The part of the game state that the lines ahead can still see.
std::string StateKey(const std::string& kind, const std::string& script, int line, const FutureIndex& index,
                     const GameSystem& gs) {
    // Without a future for the place there is no ground for leaving anything out, so the key then
    // holds the whole choices string, the time and the stored times.
    const Future* f = index.At(script, line);
    // Kind and place come first, so choices of different kinds or at different lines never share a
    // key, however alike the games are.
    std::string key = kind + "|" + script + "|" + std::to_string(line);
    if (!f)
        return key + "|" + gs.myChoices + "|" + std::to_string(gs.MeineZeit) + "|" + gs.myTimes;
    // checkBefehle only counts; a listed keyword that nothing ahead writes again counts as one
    // of a number, the others are kept as they are.
    std::vector<const char*> countedSpace, countedBaum;
    // List words that a line ahead may write again. For these it matters which ones are held and
    // not just how many, so the items that end in them go into the key by name.
    std::set<std::string> rewrittenListWords;
    int rewrittenSpace = 0, rewrittenBaum = 0;
    if (f->counts) {
        auto split = [&](const auto& list, std::vector<const char*>& counted, int& rewrittenCount) {
            for (const char* word : list) {
                const bool rewritten = std::any_of(f->writes.begin(), f->writes.end(),
                                                   [&](const std::string& w) { return Related(w, word); });
                if (rewritten) {
                    rewrittenListWords.insert(word);
                    ++rewrittenCount;
                } else {
                    counted.push_back(word);
                }
            }
        };
        split(GameSystem::kSpaceWords, countedSpace, rewrittenSpace);
        split(GameSystem::kBaumWords, countedBaum, rewrittenBaum);
    }
    // The set puts the keywords into one order and drops doubles, so "|a|b|" and "|b|a|b|" give
    // the same key.
    std::set<std::string> items;
    for (const std::string& item : BarItems(gs.myChoices)) {
        const bool forRewrittenWord = std::any_of(rewrittenListWords.begin(), rewrittenListWords.end(),
                                                  [&](const std::string& w) { return EndsWith(item, w); });
        const int i = index.ItemIndex(item);
        if (i >= 0) {
            // A keyword that a line stores: kept when a test ahead sees it before it is removed
            // or set anew, or when the count ahead sees it and its word is written again.
            if (Live(f->liveTest, i) || (Live(f->liveCount, i) && forRewrittenWord))
                items.insert(item);
            // For a keyword that lines store, the live bits are the whole answer. The word
            // matching below would also keep one that is removed before any test sees it, and
            // would split states that read on alike.
            continue;
        }
        // One no line stores (the game's own): kept when anything ahead may look at it.
        const bool seen = forRewrittenWord ||
                          std::any_of(f->tests.begin(), f->tests.end(), [&](const std::string& t) { return EndsWith(item, t); }) ||
                          std::any_of(f->anywhere.begin(), f->anywhere.end(), [&](const std::string& t) { return Contains(item, t); });
        if (seen)
            items.insert(item);
    }
    key += "|k:";
    for (const std::string& item : items)
        key += item + ",";
    if (f->counts) {
        int space = 0, baum = 0;
        for (const char* w : countedSpace)
            space += gs.HasItem(w) ? 1 : 0;
        for (const char* w : countedBaum)
            baum += gs.HasItem(w) ? 1 : 0;
        // checkBefehle asks whether more space words than baum words are held. The words written
        // again ahead can move the difference by at most their number either way: beyond that
        // the answer is decided already.
        const int difference = std::clamp(space - baum, -rewrittenSpace, rewrittenBaum + 1);
        // With one space word and two baum words written again the range is -1 to 3. At -1,
        // gaining the space word gives 0, which is not more; at 3, gaining both baum words still
        // leaves 1. So -5 and -1 share a key, and so do 3 and 7, while 0, 1 and 2 stay apart.
        key += "|c:" + std::to_string(difference);
    }
    // The test ahead asks just whether anything is held, so one bar in the choices string is all
    // that needs to be known.
    if (f->anyKeyword)
        key += gs.myChoices.find('|') != std::string::npos ? "|any" : "|none";
    if (f->time) {
        // Only entries whose number before the colon is a chapter that a title ahead may take out
        // are kept: "3:45" stays if 3 is in titleChapters. Entries without a colon or without a
        // number there are left out.
        std::set<std::string> entries;
        for (const std::string& entry : BarItems(gs.myTimes)) {
            const auto colon = entry.find(':');
            if (colon == std::string::npos)
                continue;
            if (auto c = CSVReader::ParseInt32(entry.substr(0, colon)); c && f->titleChapters.count(*c))
                entries.insert(entry);
        }
        // Story time only grows, and it is only compared with the limit: two times are alike
        // when every comparison ahead comes out the same for both. A chapter title ahead that
        // takes out times stored earlier would make it fall: then the time is kept as it is.
        if (entries.empty() && !index.TimeFalls() && gs.MeineZeit >= 0) {
            // Counts the comparisons ahead that will find the time past the limit. A later time
            // makes the same ones late and perhaps more, so equal counts mean the same
            // comparisons. With a limit of 100 and comparisons 0, 5 and 10 minutes ahead, times 91
            // and 95 both give 1 and share a key, while 90 gives 0.
            int late = 0;
            for (int s = std::max(0, SD::kStoryTimeLimit + 1 - gs.MeineZeit); s <= SD::kStoryTimeLimit; ++s)
                late += f->offsets[static_cast<std::size_t>(s)] ? 1 : 0;
            key += "|t>" + std::to_string(late);
        } else {
            // Here the time may still fall, so the exact value and the entries that can be taken
            // out both belong to the state.
            key += "|t:" + std::to_string(gs.MeineZeit);
            for (const std::string& e : entries)
                key += "," + e;
        }
    }
    return key;
}

// Turns a key into the one number that the shared table stores. The shifts and multiplications
// after the loop mix the high bits into the low ones, because Insert takes the hash modulo a power
// of two and so uses just the low bits for the slot.
std::uint64_t Hash(const std::string& s) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s)
        h = (h ^ c) * 1099511628211ull;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h | 1;  // 0 marks an empty slot
}

// Memory all the walk's processes share: the states seen, a few counters, the lines reached, and
// the tokens that limit how many walk at once.
struct SharedHeader {
    // Distinct states stored so far; Insert counts them, and Choose compares the number with the
    // bound.
    std::atomic<std::int64_t> states;
    std::atomic<std::int64_t> segments;
    std::atomic<int> boundHit;
    // Walks forked and not yet ended, including those that wait for a token or for their children.
    // Choose uses it to decide whether to wait for a child before it forks another.
    std::atomic<int> live;
    // Lies inside the mapping because a semaphore works between processes only when it is in
    // memory they share.
    sem_t tokens;
};

// One anonymous mapping laid out as header, state slots, coverage words. It must be made before
// the first fork. The walks leave through _exit or a signal, so the destructor runs just in the
// process that made the mapping.
class Shared {
public:
    Shared(std::size_t capacity, std::size_t coverageWords) : capacity_(capacity), coverageWords_(coverageWords) {
        bytes_ = sizeof(SharedHeader) + (capacity + coverageWords) * sizeof(std::atomic<std::uint64_t>);
        // MAP_SHARED lets a write by one process be seen by the others after a fork; with a
        // private mapping each walk would fill its own copy and no states would merge.
        void* p = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) {
            base_ = nullptr;
            return;
        }
        base_ = static_cast<char*>(p);
        // The objects are constructed in place in the mapped bytes. The semaphore is not ready yet
        // after this: Explore initialises it with the number of jobs.
        header_ = new (base_) SharedHeader();
        slots_ = reinterpret_cast<std::atomic<std::uint64_t>*>(base_ + sizeof(SharedHeader));
        for (std::size_t i = 0; i < capacity_ + coverageWords_; ++i)
            new (&slots_[i]) std::atomic<std::uint64_t>(0);
    }
    ~Shared() {
        // The semaphore lies in the mapping, so it has to be destroyed before the memory is given
        // up.
        if (base_) {
            sem_destroy(&header_->tokens);
            munmap(base_, bytes_);
        }
    }
    bool Ok() const { return base_ != nullptr; }
    SharedHeader& H() { return *header_; }
    std::size_t Capacity() const { return capacity_; }

    // The slot of the state, and whether this call added it.
    std::pair<std::size_t, bool> Insert(std::uint64_t h) {
        // Linear probing: start at the hash's own slot and step on until the hash or an empty slot
        // is found. Slots are never emptied again, and Explore makes the table at least twice as
        // large as the state bound, so an empty slot remains and the search ends.
        std::size_t i = h % capacity_;
        for (;;) {
            std::uint64_t cur = slots_[i].load();
            if (cur == h)
                return {i, false};
            if (cur == 0) {
                // Two walks can reach the same empty slot at once, and the exchange lets one of
                // them win. The loser gets the winner's value in cur: if it is the same state,
                // that state is already known, otherwise the search goes on. So exactly one caller
                // is told that a state is new, and just that one walks it.
                if (slots_[i].compare_exchange_strong(cur, h)) {
                    header_->states.fetch_add(1);
                    return {i, true};
                }
                if (cur == h)
                    return {i, false};
            }
            i = (i + 1) % capacity_;
        }
    }
    // The bits sit behind the slots in the same array. Several walks may mark lines in one word at
    // the same time, so the bit goes in with an atomic or. Bit 130 is bit 2 of the third word.
    void Cover(std::size_t bit) {
        if (bit / 64 < coverageWords_)
            slots_[capacity_ + bit / 64].fetch_or(std::uint64_t(1) << (bit % 64));
    }
    bool Covered(std::size_t bit) const {
        return bit / 64 < coverageWords_ && (slots_[capacity_ + bit / 64].load() >> (bit % 64)) & 1;
    }

private:
    std::size_t capacity_, coverageWords_, bytes_ = 0;
    char* base_ = nullptr;
    SharedHeader* header_ = nullptr;
    std::atomic<std::uint64_t>* slots_ = nullptr;
};

// Records from the walking processes to the one that reports, one line each, written whole
// (a pipe keeps writes of up to PIPE_BUF bytes together).
void Send(int fd, std::string record) {
    // Stays below Linux's PIPE_BUF of 4096 bytes with the newline added, so records from different
    // processes do not get mixed in the pipe.
    if (record.size() > 3500)
        record.resize(3500);
    // A newline inside the record would end it early for the reader. Tabs are left alone as they
    // part the fields; callers pass free text through Clean first.
    for (char& c : record)
        if (c == '\n')
            c = ' ';
    record += '\n';
    std::size_t done = 0;
    while (done < record.size()) {
        const ssize_t n = write(fd, record.data() + done, record.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // The record is given up when the pipe can no longer be written, and the walk goes on.
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

// Splits at tabs and keeps empty fields, so positions stay fixed: "a", tab, tab, "b" gives three
// fields. Even an empty line gives one field, so the first may be read without a check.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const auto tab = line.find('\t', start);
        out.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return out;
        start = tab + 1;
    }
}

// Applied to single fields before they are joined with tabs; a tab within a text would push the
// fields after it out of place.
std::string Clean(std::string s) {
    for (char& c : s)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return s;
}

// Filled in by Explore before the first fork. The walks see their own copy of it, except for what
// the shared pointer leads to.
struct Setup {
    ExploreOptions options;
    std::set<std::string> walked;
    const FutureIndex* future = nullptr;
    Shared* shared = nullptr;
    int fd = -1;
    // The first coverage bit of each script; the line number is added to it.
    std::map<std::string, std::size_t> coverageOffset;
    fs::path dataDir;
};

// These codes must stand in the order of ExploreFinding::Kind: Report uses the kind as an index
// here, and KindOfCode turns the position back into a kind.
const char* kKindCodes[] = {"chapter-end", "finished", "menu", "game", "panel", "stuck", "error", "never-ends", "bound"};

// One process of the walk: it reads on from where its parent forked it until the next choice,
// which it forks again, or until the story ends.
class Walker {
public:
    Walker(Setup& setup, const std::string& root, std::uint64_t rootId) : s_(setup), from_(rootId) {
        AppOptions o;
        o.dataDir = setup.dataDir.string();
        for (const fs::path& d : setup.options.contentDirs)
            o.contentDirs.push_back(d.string());
        o.screen = "Interpreter";
        o.script = root;
        o.line = 1;
        o.lang = setup.options.lang;
        o.seed = 1;
        o.headless = true;
        o.noAds = true;
        o.quiet = true;
        o.noLogFile = true;
        o.settingsInMemory = true;
        app_ = std::make_unique<App>(o, AppMode::Headless);
        // A failed start is only noted here. Run reports it, since ending a walk also has to give
        // back its token and lower the live count.
        startError_ = !app_->Start();
        reader_ = std::make_unique<StoryReader>(*app_, setup.options.frameSeconds);
        reader_->onLine = [this](const std::string& script, int line, const std::string&) { Saw(script, line); };
        // Remembers the last text shown, which a report of a stuck story quotes to help find the
        // place.
        app_->GetEngine().Get<StoryLaunch>().onText = [this](const std::string&, const std::string& line, bool) {
            lastText_ = line;
        };
        if (!startError_)
            WarmSprites();
    }

    // Reads from one moment to the next. Finish and End leave the process; Choose comes back in
    // the process that has just taken an option, and the loop reads on from there. The game is
    // fetched anew in each round and may be null.
    [[noreturn]] void Run() {
        if (startError_)
            Finish(ExploreFinding::Kind::Error, "", 0, "the story screen does not start");
        for (;;) {
            const Moment m = reader_->ReadOn(s_.options.patience);
            GameSystem* gs = reader_->Game();
            switch (m.kind) {
            case Moment::Kind::Error:
                Finish(ExploreFinding::Kind::Error, m.script, m.line, m.detail);
            case Moment::Kind::Stuck:
                Finish(ExploreFinding::Kind::Stuck, m.script, m.line,
                       m.detail + (lastText_.empty() ? "" : "; the last text: \"" + lastText_ + "\""));
            case Moment::Kind::Panel:
                Finish(ExploreFinding::Kind::Panel, m.script, m.line, m.detail);
            case Moment::Kind::Left: {
                // Leaving the story has three outcomes. The main menu ends the walk, and so does a
                // game opened outside the prototype; a game within the prototype leads on to
                // kFinalScript, which is followed only if that script is among the walked ones.
                const bool prototype = gs && gs->Store().GetInt(SaveKeys::InPrototype(gs->CurrentSavegame), 0) == 1;
                if (m.detail == "0_Menu")
                    Finish(ExploreFinding::Kind::Menu, m.script, m.line, "the main menu");
                if (!prototype)
                    Finish(ExploreFinding::Kind::Game, m.script, m.line, m.detail + ", then the main menu");
                if (!s_.walked.count(std::string(SD::kFinalScript)))
                    Finish(ExploreFinding::Kind::Game, m.script, m.line,
                           m.detail + ", then " + std::string(SD::kFinalScript) + " line " +
                               std::to_string(SD::kPrototypeReturnLine) + " (not walked)");
                std::string why;
                // Coming back from the game offers no choice, so no state is stored; the walk
                // reads on under the label of its last choice.
                if (!reader_->ReturnFromGame(&why))
                    Finish(ExploreFinding::Kind::Stuck, m.script, m.line, why);
                break;
            }
            case Moment::Kind::ChapterEnd: {
                const std::string next = m.detail;
                if (!s_.walked.count(next))
                    Finish(ExploreFinding::Kind::ChapterEnd, m.script, m.line, next);
                Choose("chapter end", next, 1, m.script + ":" + std::to_string(m.line), {"next chapter " + next},
                       [&](int) { return reader_->NextChapter(); });
                break;
            }
            case Moment::Kind::Finished: {
                const std::string next = m.detail;
                const int ending = gs ? gs->Store().GetInt(SaveKeys::Ending(gs->CurrentSavegame), 0) : 0;
                // The ending is reported before it is known whether the story goes on. One state
                // can thus have both an end and an arrow to the next script.
                Report(ExploreFinding::Kind::Finished, m.script, m.line,
                       (ending ? "ending " + std::to_string(ending) + ", " : std::string()) + "then " + next);
                // End and not Finish, because the ending has been reported already.
                if (!s_.walked.count(next))
                    End();
                Choose("finished", next, 1, m.script + ":" + std::to_string(m.line),
                       {"the menu opens the finished slot: " + next}, [&](int) {
                           reader_->OpenFinishedSlot(next);
                           return true;
                       });
                break;
            }
            case Moment::Kind::Decision: {
                std::vector<std::string> labels;
                for (std::size_t i = 0; i < m.options.size(); ++i)
                    labels.push_back("answer " + std::to_string(i + 1) + " \"" + m.options[i] + "\"");
                // Options are counted from 0 here, while the reader's answers and the labels count
                // from 1.
                Choose("decision", m.script, m.line, Place(m), labels, [&](int i) { return reader_->Answer(i + 1); });
                break;
            }
            case Moment::Kind::Typing: {
                std::vector<std::string> labels;
                for (const std::string& w : s_.options.words)
                    labels.push_back("types \"" + w + "\"");
                Choose("typing", m.script, m.line, Place(m), labels,
                       [&](int i) { return reader_->TypeWord(s_.options.words[static_cast<std::size_t>(i)]); });
                break;
            }
            case Moment::Kind::Roulette: {
                // With no word to stop at there would be no option to take, so it is reported as
                // stuck.
                if (m.options.empty())
                    Finish(ExploreFinding::Kind::Stuck, m.script, m.line, "the roulette has no words");
                std::vector<std::string> labels;
                for (const std::string& w : m.options)
                    labels.push_back("the roulette stops at \"" + w + "\"");
                const std::vector<std::string> words = m.options;
                Choose("roulette", m.script, m.line, Place(m), labels,
                       [&, words](int i) { return reader_->Spin(words[static_cast<std::size_t>(i)]); });
                break;
            }
            case Moment::Kind::Microphone:
                Choose("microphone", m.script, m.line, Place(m), {"microphone allowed", "microphone refused"},
                       [&](int i) { return reader_->Microphone(i == 0); });
                break;
            }
        }
    }

private:
    static std::string Place(const Moment& m) { return m.script + ":" + std::to_string(m.line); }

    // Every picture the screens and templates name, decoded once before the first fork: a
    // sprite first loaded after it (a game screen, a template) would be decoded again by each
    // walk that gets there.
    void WarmSprites() {
        ResourceLoader& resources = app_->GetEngine().resources;
        std::set<std::string> names;
        // Takes any string in the JSON as a possible picture name, whatever key it stands under;
        // the check for a file further down sorts out the rest.
        std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
            if (j.is_string()) {
                const std::string& v = j.get_ref<const std::string&>();
                // Names with ".." are left out so that the path built below stays within the
                // sprites folder.
                if (!v.empty() && v.size() < 200 && v.find("..") == std::string::npos)
                    names.insert(v);
            } else if (j.is_structured()) {
                for (const auto& child : j)
                    walk(child);
            }
        };
        for (const fs::path& folder : resources.SearchFolders())
            for (const char* sub : {"scenes", "ui"}) {
                std::error_code ec;
                // Errors end the listing through ec and throw nothing, so a content folder without
                // one of the two subfolders is passed over.
                for (fs::recursive_directory_iterator it(folder / sub, ec), end; !ec && it != end; it.increment(ec)) {
                    if (it->path().extension() != ".json")
                        continue;
                    std::ifstream in(it->path());
                    // Parsing runs without exceptions: a broken file gives a discarded value and
                    // is skipped.
                    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
                    if (!j.is_discarded())
                        walk(j);
                }
            }
        for (const std::string& name : names) {
            std::error_code ec;
            bool exists = false;
            for (const fs::path& folder : resources.SearchFolders())
                exists = exists || fs::is_regular_file(folder / "sprites" / (name + ".png"), ec);
            // Loaded before the fork, the decoded picture lies in memory that the forked walks
            // inherit.
            if (exists)
                resources.LoadSprite(name);
        }
    }

    // A line the interpreter took up: the line counts as reached, and a line that comes round
    // again and again in one stretch of reading with nothing changed is a loop without an end.
    void Saw(const std::string& script, int line) {
        // Coverage is marked on each visit, before the loop check can return early.
        if (auto it = s_.coverageOffset.find(script); it != s_.coverageOffset.end())
            s_.shared->Cover(it->second + static_cast<std::size_t>(line));
        // Visits are counted since the last choice. Making a key costs more than counting, so it
        // starts at the third visit: that one stores the key, and a fourth visit with the same key
        // is a loop. While something that matters still changes, the keys differ and reading goes
        // on.
        const int visits = ++visits_[{script, line}];
        if (visits < 3 || loop_)
            return;
        GameSystem* gs = reader_->Game();
        if (!gs)
            return;
        const std::string key = StateKey("line", script, line, *s_.future, *gs);
        if (!loopKeys_.insert(key).second) {
            loop_ = true;
            loopAt_ = {script, line};
        }
        // Ends the reader's current stretch with a Stuck moment; Finish sees loop_ and reports it
        // as NeverEnds at loopAt_.
        if (loop_)
            reader_->Interrupt(Moment{Moment::Kind::Stuck, script, line, {}, "loop"});
    }

    // Sends a "T" record of seven fields: tag, state the walk came from, kind code, script, line,
    // label of the choice, detail. Explore reads them back by position, so both sides must change
    // together.
    void Report(ExploreFinding::Kind kind, const std::string& script, int line, const std::string& detail) {
        Send(s_.fd, "T\t" + std::to_string(from_) + "\t" + kKindCodes[static_cast<int>(kind)] + "\t" + Clean(script) +
                        "\t" + std::to_string(line) + "\t" + Clean(label_) + "\t" + Clean(detail));
    }

    // Reports and ends the walk. A stuck moment that Saw brought about by interrupting is reported
    // as a story without an end, at the line where the loop was noticed.
    [[noreturn]] void Finish(ExploreFinding::Kind kind, const std::string& script, int line, const std::string& detail) {
        if (loop_ && kind == ExploreFinding::Kind::Stuck)
            Report(ExploreFinding::Kind::NeverEnds, loopAt_.first, loopAt_.second,
                   "the story comes round to this line again and again without a choice");
        else
            Report(kind, script, line, detail);
        End();
    }

    [[noreturn]] void End() {
        // The token goes back before waiting for the children, since they need tokens to run;
        // walks that kept theirs here could leave none for the children they wait for.
        sem_post(&s_.shared->H().tokens);
        for (const Child& child : children_)
            Reap(child);
        s_.shared->H().live.fetch_sub(1);
        // Leaves without destructors or exit handlers, which belong to the state inherited from
        // the parent, and without writing out buffered output again.
        _exit(0);
    }

    // A walk that ends any other way than through End() crashed: its token is given back and
    // the crash reported where its choice was taken.
    struct Child {
        pid_t pid;
        std::uint64_t from;
        std::string label, script;
        int line;
    };
    void Reap(const Child& c) {
        int status = 0;
        while (waitpid(c.pid, &status, 0) < 0 && errno == EINTR) {
        }
        // Exit code 0 comes from End(), which has already given back the token and lowered the
        // live count; doing it twice would let too many walks run.
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
            return;
        sem_post(&s_.shared->H().tokens);
        s_.shared->H().live.fetch_sub(1);
        const std::string how = WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                                    : "exit code " + std::to_string(WEXITSTATUS(status));
        // The same seven fields as in Report, sent by the parent with the state and label of the
        // choice that the child was taking.
        Send(s_.fd, "T\t" + std::to_string(c.from) + "\terror\t" + Clean(c.script) + "\t" + std::to_string(c.line) +
                        "\t" + Clean(c.label) + "\tthe program crashed on this path (" + how + ")");
    }

    // A choice: the state is looked up; a new one is walked once for each option, each in a
    // process of its own (the last one in this process).
    void Choose(const std::string& kind, const std::string& script, int line, const std::string& place,
                const std::vector<std::string>& labels, const std::function<bool(int)>& take) {
        GameSystem* gs = reader_->Game();
        if (!gs)
            Finish(ExploreFinding::Kind::Error, script, line, "no \"GameSystem\"");
        SharedHeader& h = s_.shared->H();
        const std::string key = StateKey(kind, script, line, *s_.future, *gs);
        // Checked before the insert, which keeps the table from filling up. Once the bound is
        // reached, a state that is already known ends here as well.
        if (h.states.load() >= s_.options.maxStates) {
            h.boundHit.store(1);
            Finish(ExploreFinding::Kind::Bound, script, line, "the state bound stopped the walk here");
        }
        // The slot number is also the state's id in the records. It is below the table's capacity,
        // where the ids of the roots begin.
        const auto [slot, fresh] = s_.shared->Insert(Hash(key));
        if (fresh && s_.options.printKeys)
            std::fprintf(stderr, "state %s\n", key.c_str());
        // Sent for known states too: the arrow is needed for shortest paths and the path count
        // even if nobody walks on from here.
        Send(s_.fd, "E\t" + std::to_string(from_) + "\t" + std::to_string(slot) + "\t" + Clean(label_));
        if (!fresh)
            End();
        // Gives the state's place. It is sent once per state, as only one process is told that the
        // state is new.
        Send(s_.fd, "N\t" + std::to_string(slot) + "\t" + Clean(script) + "\t" + std::to_string(line) + "\t" + kind);
        h.segments.fetch_add(1);
        const int n = static_cast<int>(labels.size());
        for (int i = 0; i < n; ++i) {
            // Three answers take two forks; the third answer is read on in this process.
            const bool last = i == n - 1;
            if (!last) {
                // With one job, or with more than 8 live walks per job, the child is read to its
                // end before the next option is forked. For 4 jobs that starts above 32 walks. It
                // keeps the number of processes down where a story branches widely.
                const bool wait = s_.options.jobs <= 1 || h.live.load() > 8 * s_.options.jobs;
                // Output still in a buffer would be copied into the child and written a second
                // time at the child's next flush.
                std::fflush(nullptr);
                // Raised before the fork, so that the child is counted even if it ends at once; a
                // failed fork takes it back.
                h.live.fetch_add(1);
                const pid_t parent = getpid();
                const pid_t pid = fork();
                if (pid < 0) {
                    h.live.fetch_sub(1);
                    Report(ExploreFinding::Kind::Error, script, line, std::string("cannot fork: ") + std::strerror(errno));
                    continue;
                }
                if (pid > 0) {
                    const Child child{pid, slot, place + " " + labels[static_cast<std::size_t>(i)], script, line};
                    if (wait) {
                        // The token is lent out while this process waits: with a single job the
                        // child could otherwise never start and both would wait forever. Before
                        // going on, a token is taken again.
                        sem_post(&h.tokens);
                        Reap(child);
                        while (sem_wait(&h.tokens) < 0 && errno == EINTR) {
                        }
                    } else {
                        // Left running beside this process and reaped in End().
                        children_.push_back(child);
                    }
                    continue;
                }
                // A walk must not outlive the one that forked it (an interrupted explore).
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                // If the parent ended between the fork and the prctl call, no signal will come any
                // more; the changed parent id gives that away.
                if (getppid() != parent)
                    _exit(1);
                // The copied list names children of the parent, which this process cannot wait
                // for.
                children_.clear();
                // The child holds no token yet and waits until one is free before it reads on.
                while (sem_wait(&h.tokens) < 0 && errno == EINTR) {
                }
            }
            // Reached by a forked child with its own option and by this process with the last one.
            // State and label now describe the new stretch, and the loop check starts afresh,
            // since a choice lies between the stretches.
            from_ = slot;
            label_ = place + " " + labels[static_cast<std::size_t>(i)];
            visits_.clear();
            loopKeys_.clear();
            if (!take(i))
                Finish(ExploreFinding::Kind::Stuck, script, line, "the reader cannot take \"" + labels[static_cast<std::size_t>(i)] + "\"");
            return;
        }
    }

    Setup& s_;
    std::unique_ptr<App> app_;
    std::unique_ptr<StoryReader> reader_;
    bool startError_ = false;
    // The state whose choice began the present stretch, or the root id before the first choice.
    std::uint64_t from_;
    // Place and option of that choice, empty at the start of a root; it is sent with the next
    // arrow or ending.
    std::string label_;
    // Children still to be reaped, just those this process forked itself.
    std::vector<Child> children_;
    std::map<std::pair<std::string, int>, int> visits_;
    std::set<std::string> loopKeys_;
    bool loop_ = false;
    std::pair<std::string, int> loopAt_;
    std::string lastText_;
};

// The inverse of the table lookup in Report; a code not in the table counts as an error.
ExploreFinding::Kind KindOfCode(const std::string& code) {
    for (int k = 0; k < static_cast<int>(std::size(kKindCodes)); ++k)
        if (code == kKindCodes[k])
            return static_cast<ExploreFinding::Kind>(k);
    return ExploreFinding::Kind::Error;
}

} // namespace

// The names for people, used in the text and the JSON report; the records in the pipe use
// kKindCodes instead.
const char* FindingKindName(ExploreFinding::Kind kind) {
    switch (kind) {
    case ExploreFinding::Kind::ChapterEnd: return "chapter end";
    case ExploreFinding::Kind::Finished: return "ending";
    case ExploreFinding::Kind::Menu: return "to the menu";
    case ExploreFinding::Kind::Game: return "to a game";
    case ExploreFinding::Kind::Panel: return "panel";
    case ExploreFinding::Kind::Stuck: return "stuck";
    case ExploreFinding::Kind::Error: return "script error";
    case ExploreFinding::Kind::NeverEnds: return "never ends";
    case ExploreFinding::Kind::Bound: return "state bound";
    }
    return "?";
}

// Also true when there is no coverage at all, as after a setup error, so setupError has to be
// looked at first.
bool ExploreReport::AllLinesReached() const {
    return std::all_of(coverage.begin(), coverage.end(), [](const ScriptCoverage& c) { return c.unreached.empty(); });
}

int ExploreReport::Faults() const {
    return static_cast<int>(std::count_if(findings.begin(), findings.end(), [](const ExploreFinding& f) { return f.Fault(); }));
}

// Runs the whole walk and waits for it. If it cannot be set up, the report comes back with just
// setupError filled in.
ExploreReport Explore(const ExploreOptions& options) {
    const auto started = std::chrono::steady_clock::now();
    ExploreReport report;
    RegisterGameClasses();
    Content content(options.contentDirs);
    std::vector<std::string> scripts = options.scripts.empty() ? content.DefaultScripts() : options.scripts;
    for (const std::string& name : scripts)
        if (!content.Script(name)) {
            report.setupError = "no script \"" + name + "\" in the content folders";
            return report;
        }
    if (scripts.empty()) {
        report.setupError = "no scripts to walk";
        return report;
    }
    // The walks reach this through a pointer in Setup, so it has to be complete before the first
    // fork.
    const FutureIndex future(content, scripts, options.horizon);

    // The walk starts where no other walked script leads.
    std::set<std::string> led;
    // Edges within a script do not count. If A leads to B and B to C, only A is a start.
    for (auto& [name, g] : future.Graphs())
        for (int l = 1; l <= g.LineCount(); ++l)
            for (const Edge& e : g[l].edges)
                if (!e.script.empty() && e.script != name)
                    led.insert(e.script);
    std::vector<std::string> roots;
    for (const std::string& name : scripts)
        if (!led.count(name))
            roots.push_back(name);
    // When the scripts lead to one another in a circle none is left over, so the walk starts at
    // the first one named.
    if (roots.empty())
        roots.push_back(scripts.front());

    Setup setup;
    setup.options = options;
    // At least one job, since a semaphore that starts at 0 would never let a walk begin.
    setup.options.jobs = std::max(1, options.jobs);
    setup.walked.insert(scripts.begin(), scripts.end());
    setup.future = &future;
    std::size_t bits = 0;
    for (const std::string& name : scripts) {
        setup.coverageOffset[name] = bits;
        bits += static_cast<std::size_t>(content.Script(name)->LineCount()) + 1;
    }
    // Doubles up to a power of two that holds twice the state bound and 1024 more, so probing
    // stays short and walks that pass the bound check at the same moment still find room. A bound
    // of 1000 needs 3024 and gets 4096.
    std::size_t capacity = 1024;
    while (capacity < static_cast<std::size_t>(std::max(options.maxStates, 1)) * 2 + 1024)
        capacity *= 2;
    Shared shared(capacity, bits / 64 + 1);
    if (!shared.Ok()) {
        report.setupError = "cannot share memory between the walk's processes";
        return report;
    }
    // The 1 makes the semaphore count between processes; its start value is the number of walks
    // that may read at once.
    sem_init(&shared.H().tokens, 1, static_cast<unsigned>(setup.options.jobs));
    setup.shared = &shared;

    std::string folder = (fs::temp_directory_path() / "kapitel-explore-XXXXXX").string();
    // mkdtemp writes the final name over the X characters, so it needs the string's own writable
    // memory.
    if (!mkdtemp(folder.data())) {
        report.setupError = "cannot make a working folder";
        return report;
    }
    setup.dataDir = folder;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        report.setupError = "cannot open a pipe";
        return report;
    }
    setup.fd = pipeFds[1];

    std::vector<pid_t> rootPids;
    std::map<std::uint64_t, std::string> rootOf;
    for (std::size_t r = 0; r < roots.size(); ++r) {
        // Root ids begin where the slot numbers end, so a root is never taken for a state: with
        // 4096 slots the roots are 4096, 4097 and so on.
        const std::uint64_t rootId = capacity + r;
        rootOf[rootId] = roots[r];
        std::fflush(nullptr);
        shared.H().live.fetch_add(1);
        const pid_t pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            close(pipeFds[0]);
            while (sem_wait(&shared.H().tokens) < 0 && errno == EINTR) {
            }
            // Run never returns, so the child does not go on with the loop of its parent.
            Walker(setup, roots[r], rootId).Run();
        }
        if (pid > 0)
            rootPids.push_back(pid);
        else
            shared.H().live.fetch_sub(1);
    }
    // The read below reports the end only when no process holds the write end any more, so the
    // copy in this process has to go first.
    close(pipeFds[1]);

    // Read what the walk reports until every process has ended.
    struct Arrow {
        std::uint64_t to;
        std::string label;
    };
    // One "T" record: the way that ended, the state it came from and the label of the last choice
    // on it.
    struct End {
        std::uint64_t from;
        ExploreFinding::Kind kind;
        std::string script;
        int line;
        std::string label, detail;
    };
    std::map<std::uint64_t, std::vector<Arrow>> arrows;
    std::map<std::uint64_t, std::pair<std::string, int>> places;
    std::vector<End> ends;
    std::string pending;
    char buffer[65536];
    auto lastProgress = std::chrono::steady_clock::now();
    for (;;) {
        // The wait of at most half a second lets progress be reported, about once a second, even
        // while no records come in. POLLHUP counts as readable so that the read below can find the
        // end of the pipe.
        if (options.progress) {
            pollfd p{pipeFds[0], POLLIN, 0};
            poll(&p, 1, 500);
            if (std::chrono::steady_clock::now() - lastProgress > std::chrono::seconds(1)) {
                lastProgress = std::chrono::steady_clock::now();
                options.progress(static_cast<int>(shared.H().states.load()), static_cast<int>(shared.H().segments.load()));
            }
            if (!(p.revents & (POLLIN | POLLHUP)))
                continue;
        }
        const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        // A read may stop in the middle of a record; the unfinished rest stays in pending and is
        // completed by the next read.
        pending.append(buffer, static_cast<std::size_t>(n));
        std::size_t start = 0;
        for (std::size_t nl; (nl = pending.find('\n', start)) != std::string::npos; start = nl + 1) {
            const std::vector<std::string> f = Fields(pending.substr(start, nl - start));
            // The field counts match what the walks send; a record that is too short or has an
            // unknown tag is ignored.
            if (f[0] == "E" && f.size() >= 4)
                arrows[std::stoull(f[1])].push_back({std::stoull(f[2]), f[3]});
            else if (f[0] == "N" && f.size() >= 4)
                places[std::stoull(f[1])] = {f[2], std::atoi(f[3].c_str())};
            else if (f[0] == "T" && f.size() >= 7)
                ends.push_back({std::stoull(f[1]), KindOfCode(f[2]), f[3], std::atoi(f[4].c_str()), f[5], f[6]});
        }
        pending.erase(0, start);
    }
    close(pipeFds[0]);
    for (pid_t pid : rootPids)
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    std::error_code ec;
    // Removed after the walks are gone, as it was the data folder of all of them.
    fs::remove_all(folder, ec);

    // Shortest ways: breadth first from the starts over the merged states.
    std::map<std::uint64_t, std::pair<std::uint64_t, std::string>> prev;
    std::map<std::uint64_t, int> depth;
    std::deque<std::uint64_t> todo;
    // All starts go in at depth 0, so a state gets its way from whichever root is nearest.
    for (auto& [id, name] : rootOf) {
        depth[id] = 0;
        todo.push_back(id);
    }
    while (!todo.empty()) {
        const std::uint64_t n = todo.front();
        todo.pop_front();
        for (const Arrow& a : arrows[n])
            if (!depth.count(a.to)) {
                depth[a.to] = depth[n] + 1;
                prev[a.to] = {n, a.label};
                todo.push_back(a.to);
            }
    }
    // Follows prev back to a root and turns the labels round. last is the choice after state n,
    // empty for a finding at the state itself. The arrow from a root carries no label and is left
    // out.
    auto pathTo = [&](std::uint64_t n, const std::string& last) {
        std::vector<std::string> path;
        if (!last.empty())
            path.push_back(last);
        while (prev.count(n)) {
            if (!prev[n].second.empty())
                path.push_back(prev[n].second);
            n = prev[n].first;
        }
        std::reverse(path.begin(), path.end());
        return path;
    };

    // One finding per place and kind, with its shortest path.
    std::map<std::tuple<int, std::string, int, std::string>, ExploreFinding> found;
    // States that have an end of their own; the search for traps below starts from them.
    std::set<std::uint64_t> ending;
    for (const End& e : ends) {
        ending.insert(e.from);
        auto keyOf = std::make_tuple(static_cast<int>(e.kind), e.script, e.line, e.detail);
        ExploreFinding& f = found[keyOf];
        std::vector<std::string> path = pathTo(e.from, e.label);
        // arrivals is still 0 for an entry that has just been made, so the first path is always
        // taken and later ones only if shorter.
        if (f.arrivals == 0 || path.size() < f.path.size()) {
            f.kind = e.kind;
            f.script = e.script;
            f.line = e.line;
            f.detail = e.detail;
            f.path = std::move(path);
        }
        // Counts the ends reported for this finding. Ways that merged into a known state before
        // are not counted again.
        ++f.arrivals;
    }
    // States from which no way leads to any end: every choice there comes back.
    std::map<std::uint64_t, std::vector<std::uint64_t>> back;
    for (auto& [from, list] : arrows)
        for (const Arrow& a : list)
            back[a.to].push_back(from);
    // Goes backward along the arrows from the states with an end; whatever it does not reach can
    // never get out. If A and B lead only to each other, neither gets in.
    std::set<std::uint64_t> out(ending.begin(), ending.end());
    std::deque<std::uint64_t> q(ending.begin(), ending.end());
    while (!q.empty()) {
        const std::uint64_t n = q.front();
        q.pop_front();
        for (std::uint64_t p : back[n])
            if (out.insert(p).second)
                q.push_back(p);
    }
    std::set<std::pair<std::string, int>> trapsSeen;
    for (auto& [n, d] : depth) {
        // Roots have no place of their own and are passed over.
        if (out.count(n) || !places.count(n))
            continue;
        // Several trapped states can share one line; one finding per line is enough.
        if (!trapsSeen.insert(places[n]).second)
            continue;
        ExploreFinding f;
        f.kind = ExploreFinding::Kind::NeverEnds;
        f.script = places[n].first;
        f.line = places[n].second;
        f.detail = "every choice from here leads back to an earlier one: the reader never gets out";
        f.path = pathTo(n, "");
        f.arrivals = 1;
        found[std::make_tuple(static_cast<int>(f.kind), f.script, f.line, f.detail)] = f;
    }
    for (auto& [key, f] : found)
        report.findings.push_back(f);
    // The map has ordered the findings by kind, script, line and detail. The stable sort puts the
    // faults behind the rest and keeps that order within both groups.
    std::stable_sort(report.findings.begin(), report.findings.end(),
                     [](const ExploreFinding& a, const ExploreFinding& b) { return a.Fault() < b.Fault(); });

    // Paths: complete ways through the merged states, loops left out.
    std::map<std::uint64_t, double> count;
    // 0 is not visited, 1 is on the way being followed, 2 is counted.
    std::map<std::uint64_t, int> colour;
    std::map<std::uint64_t, int> endsFrom;
    for (const End& e : ends)
        ++endsFrom[e.from];
    // The ways from a state are its own ends plus the ways from each state it leads to: one end
    // and two arrows to a state with 3 ways make 1 + 3 + 3 = 7. Meeting a state that is still
    // being followed means a loop, which adds nothing and sets report.loops. The sum is a double,
    // as it can outgrow the integer types.
    std::function<double(std::uint64_t)> paths = [&](std::uint64_t n) -> double {
        if (colour[n] == 2)
            return count[n];
        if (colour[n] == 1) {
            report.loops = true;
            return 0;
        }
        colour[n] = 1;
        double c = endsFrom[n];
        for (const Arrow& a : arrows[n])
            if (a.to != n || !endsFrom.count(n))
                c += paths(a.to);
        colour[n] = 2;
        return count[n] = c;
    };
    for (auto& [id, name] : rootOf)
        report.paths += paths(id);

    // Read once the walks have ended, while the mapping still stands.
    for (const std::string& name : scripts) {
        ScriptCoverage c;
        c.script = name;
        c.lines = content.Script(name)->LineCount();
        for (int l = 1; l <= c.lines; ++l) {
            if (shared.Covered(setup.coverageOffset[name] + static_cast<std::size_t>(l)))
                ++c.reached;
            else
                c.unreached.push_back(l);
        }
        report.coverage.push_back(std::move(c));
    }
    report.states = static_cast<int>(shared.H().states.load());
    report.segments = static_cast<int>(shared.H().segments.load());
    report.boundHit = shared.H().boundHit.load() != 0;
    report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return report;
}

namespace {

// Joins neighbouring numbers: 3, 4, 5 and 9 become "3-5, 9". The numbers must be ascending, as
// Explore collects them.
std::string Ranges(const std::vector<int>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size();) {
        std::size_t j = i;
        while (j + 1 < lines.size() && lines[j + 1] == lines[j] + 1)
            ++j;
        out += (out.empty() ? "" : ", ") + std::to_string(lines[i]) + (j > i ? "-" + std::to_string(lines[j]) : "");
        i = j + 1;
    }
    return out;
}

// An empty path is one on which no choice was made.
std::string JoinPath(const std::vector<std::string>& path) {
    if (path.empty())
        return "(from the start)";
    std::string out;
    for (const std::string& p : path)
        out += (out.empty() ? "" : " → ") + p;
    return out;
}

} // namespace

std::string FormatExploreReport(const ExploreReport& r) {
    std::ostringstream out;
    if (!r.setupError.empty()) {
        out << "explore: " << r.setupError << "\n";
        return out.str();
    }
    char paths[64];
    // Whole numbers below ten million, three significant digits above: 25000000 is shown as
    // 2.5e+07.
    std::snprintf(paths, sizeof paths, r.paths < 1e7 ? "%.0f" : "%.3g", r.paths);
    out << "explore: " << r.states << " states, " << paths << " paths" << (r.loops ? " (choices can loop; loops not counted)" : "")
        << ", " << r.segments << " stretches read, " << std::fixed;
    out.precision(1);
    out << r.seconds << " s\n";
    if (r.boundHit)
        out << "The state bound was hit: the walk is not complete.\n";
    out << "\nLines reached:\n";
    for (const ScriptCoverage& c : r.coverage) {
        out << "  " << c.script << ": " << c.reached << " of " << c.lines;
        if (!c.unreached.empty())
            out << "; never reached: " << Ranges(c.unreached);
        out << "\n";
    }
    // Prints the findings of one group. The title comes with the first match, so an empty group
    // has none; for the faults a sentence says that there are none.
    auto section = [&](bool faults, const char* title) {
        bool any = false;
        for (const ExploreFinding& f : r.findings) {
            if (f.Fault() != faults)
                continue;
            if (!any)
                out << "\n" << title << ":\n";
            any = true;
            out << "  " << FindingKindName(f.kind) << " at " << f.script << ":" << f.line;
            if (!f.detail.empty())
                out << ": " << f.detail;
            out << " (" << f.arrivals << (f.arrivals == 1 ? " way" : " ways") << ")\n";
            out << "    " << (faults ? "path: " : "shortest path: ") << JoinPath(f.path) << "\n";
        }
        if (!any && faults)
            out << "\nNo path gets stuck, fails or loops.\n";
    };
    section(false, "Endings and ways out");
    section(true, "Faults");
    return out.str();
}

std::string ExploreReportJson(const ExploreReport& r) {
    nlohmann::json j;
    j["states"] = r.states;
    j["paths"] = r.paths;
    j["loops"] = r.loops;
    j["boundHit"] = r.boundHit;
    j["seconds"] = r.seconds;
    // Present only when the walk could not be set up; the other values are then those of a report
    // that was not filled in.
    if (!r.setupError.empty())
        j["error"] = r.setupError;
    j["coverage"] = nlohmann::json::array();
    for (const ScriptCoverage& c : r.coverage)
        j["coverage"].push_back({{"script", c.script}, {"lines", c.lines}, {"reached", c.reached}, {"unreached", c.unreached}});
    j["findings"] = nlohmann::json::array();
    for (const ExploreFinding& f : r.findings)
        j["findings"].push_back({{"kind", FindingKindName(f.kind)},
                                 {"fault", f.Fault()},
                                 {"script", f.script},
                                 {"line", f.line},
                                 {"detail", f.detail},
                                 {"arrivals", f.arrivals},
                                 {"path", f.path}});
    return j.dump(2) + "\n";
}

} // namespace kap::authoring
