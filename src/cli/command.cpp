/*
 * Carries one subcommand from its arguments to its exit status. The arguments are parsed into a
 * ParsedCommand, an input table is opened and checked against it if there is one, and CaseSource
 * then yields the cases one at a time. Two cases are drawn ahead to choose the path: a single one
 * is computed and written directly, while several go to Sweep, whose threads fill batches of text
 * that the calling thread writes in order. Refused arguments end with a message before any figures
 * are written, whereas bad input lines only change the final status.
 */
#include "cli/command.h"

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "cli/calculation.h"
#include "cli/case_writers.h"
#include "cli/columns.h"
#include "cli/csv_input.h"
#include "cli/diagnostics.h"
#include "cli/options.h"
#include "cli/sweep.h"

namespace korvat {

namespace {

// Filled by parse and completed by resolvePairSolve, which sets line.solve. Sweep keeps a
// reference to it, so it must outlive the sweep and stay unchanged while threads run.
struct ParsedCommand {
    const Subcommand* subcommand = nullptr;
    std::vector<SweptOption> swept;  // in command-line order
    OutputFormat format = OutputFormat::text;
    Entry entry = Entry::exact;
    Method method = Method::formula;
    LineKind line{CalculatorKind::analyzeMicrostrip};  // the subcommand's, a pair design's solve once known
    LengthUnit lengths = LengthUnit::in;
    bool help = false;
    // "-" stands for standard input; when unset, the cases come from the command line alone.
    std::optional<std::string> input;
};

// Stores one general option in the command, or returns the text of the refusal. Where options
// contradict each other is left to parse, which looks once all have been read.
Refusal readGeneral(const GeneralOptionInfo& option, std::string_view value, ParsedCommand& command) {
    switch (option.option) {
        case GeneralOption::format:
            if (value == "text") command.format = OutputFormat::text;
            else if (value == "csv") command.format = OutputFormat::csv;
            else if (value == "json") command.format = OutputFormat::json;
            else return "--format '" + std::string(value) + "': not text, csv or json";
            return std::nullopt;
        case GeneralOption::input: command.input = std::string(value); return std::nullopt;
        case GeneralOption::units:
            if (const auto unit = lengthUnitNamed(value)) {
                command.lengths = *unit;
                return std::nullopt;
            }
            return "--units '" + std::string(value) + "': not in, mil, mm or um";
        case GeneralOption::asTyped: command.entry = Entry::asTyped; return std::nullopt;
        case GeneralOption::precise: return std::nullopt;  // the values as given: the default
        case GeneralOption::method:
            if (const auto method = methodNamed(value)) {
                command.method = *method;
                return std::nullopt;
            }
            return "--method '" + std::string(value) + "': not formula or field";
        case GeneralOption::help: command.help = true; return std::nullopt;
    }
    return std::nullopt;
}

// Reads the options in a single pass, then checks the combinations that depend on more than one of
// them, so their order on the command line does not matter. A refusal is returned without the
// subcommand's name, which the caller puts in front.
Refusal parse(int argc, const char* const* argv, ParsedCommand& command) {
    const LineKind kind = command.line;
    // Names without their dashes, so that "--er=4" and "--er 4" count as the same option.
    std::vector<std::string> seen;
    std::vector<std::string> fieldOnly;  // options given that need the field method
    bool optionsEnded = false;
    // Starts at 2 because argv[1] is the subcommand itself.
    for (int i = 2; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // No positional arguments exist, so anything after "--" is refused as unexpected just
        // below.
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && argument == "-h") {
            command.help = true;
            continue;
        }
        if (optionsEnded || !argument.starts_with("--"))
            return "unexpected argument '" + std::string(argument) + "'";
        std::string_view name = argument.substr(2);
        std::optional<std::string_view> value;
        // Splits at the first '=' only, so a value may contain further ones. "--input=" has an
        // empty value, which differs from having none.
        if (const std::size_t equals = name.find('='); equals != std::string_view::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        const std::string option = "--" + std::string(name);
        const std::optional<LineOption> line = lineOption(kind, name);
        const std::optional<GeneralOptionInfo> general = generalOption(name);
        if (!line && !general)
            return "unknown option '" + option + "' (the options: see korvat " +
                   std::string(command.subcommand->name) + " --help)";
        // Help may be repeated; any other option is accepted once.
        if (!general || general->option != GeneralOption::help) {
            if (std::find(seen.begin(), seen.end(), name) != seen.end()) return option + " given twice";
            seen.emplace_back(name);
        }
        const bool takesValue = line || general->takesValue;
        if (!takesValue) {
            if (value) return option + " takes no value";
        } else if (!value) {
            if (i + 1 >= argc) return option + " needs a value";
            // The next argument is taken as it stands, even if it begins with dashes.
            value = argv[++i];
        }
        // A name known as both a general and a line option is treated as the general one.
        if (general) {
            if (Refusal refusal = readGeneral(*general, value.value_or(""), command)) return refusal;
            continue;
        }
        if (line->fieldMethodOnly) fieldOnly.push_back(option);
        SweptOption swept{line->field, option, {}};
        if (Refusal refusal = swept.values.read(*value, *line)) return option + " " + *refusal;
        command.swept.push_back(std::move(swept));
    }
    if (std::find(seen.begin(), seen.end(), "as-typed") != seen.end() &&
        std::find(seen.begin(), seen.end(), "precise") != seen.end())
        return "--as-typed and --precise contradict each other (--precise is the default)";
    if (command.line.pair && command.entry == Entry::asTyped)
        return "--as-typed: a differential pair has no screen to type into";
    if (command.method == Method::field && command.entry == Entry::asTyped)
        return "--as-typed and --method field contradict each other (no screen is involved in a field solve)";
    if (command.method == Method::formula && !fieldOnly.empty())
        return fieldOnly.front() + " needs --method field (the screens' formulas have no place for it)";
    // Counts the combinations of the command line only; lines of an input multiply them further.
    if (Combinations(command.swept).count() > maximumCases) return "more than 10^8 cases";
    return std::nullopt;
}

// The cases in order: each line of the input (or the one case without one), with every
// combination of the swept options.
class CaseSource {
public:
    // With `kind`, each case is checked for a geometry the field solver cannot take; one that
    // comes from the input is reported as a bad line of it and skipped.
    CaseSource(const std::vector<SweptOption>& swept, CsvCases* csv, std::FILE* err,
               std::optional<LineKind> fieldGeometry = std::nullopt)
        : combinations_(swept), csv_(csv), err_(err), fieldGeometry_(fieldGeometry) {}

    // Steps through the combinations for the current row and fetches a new row when they run out.
    // Two input lines with three widths swept give six cases, the three of the first line before
    // those of the second. Returns false once no row is left.
    bool next(FieldEntries& entries) {
        for (;;) {
            if (haveRow_ && combinations_.next(row_)) {
                // Only cases from an input are checked here, because run has already checked those
                // given entirely on the command line.
                if (fieldGeometry_ && csv_)
                    if (const auto refusal = fieldGeometryRefusal(*fieldGeometry_, row_)) {
                        csv_->refuseRecord(*refusal, err_);
                        continue;
                    }
                entries = row_;
                return true;
            }
            if (!csv_) {
                // Without an input, one empty row is used a single time; coming back here means
                // its combinations are exhausted.
                if (usedOnlyRow_) return false;
                usedOnlyRow_ = true;
                haveRow_ = true;
                continue;
            }
            // Starts from empty entries so that nothing from the previous line carries over into
            // this one.
            row_ = FieldEntries{};
            if (!csv_->next(row_, err_)) return false;
            haveRow_ = true;
            // The sweep has been used up by the line before and must begin again for this one.
            combinations_.restart();
        }
    }

private:
    Combinations combinations_;
    CsvCases* csv_;
    std::FILE* err_;
    std::optional<LineKind> fieldGeometry_;
    FieldEntries row_{};
    bool haveRow_ = false;
    bool usedOnlyRow_ = false;
};

// Whether two streams are one regular file: reading it while writing to it would read the
// output back for ever.
bool sameFile(std::FILE* a, std::FILE* b) {
    struct stat first {
    }, second{};
    // If either stream cannot be examined they count as different, and the run goes on.
    if (::fstat(::fileno(a), &first) != 0 || ::fstat(::fileno(b), &second) != 0) return false;
    // Device and inode together identify a file whatever name or link it was opened by. Requiring
    // a regular file lets a terminal serve as both input and output.
    return S_ISREG(first.st_mode) && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// What one thread needs to write cases: its own calculator run and form.
struct Writer {
    // Each worker builds its own, so threads share no calculation state. The true passed to
    // makeForm asks for the form for several cases, matching the one that writes the header in
    // run.
    Writer(const ParsedCommand& command, const ColumnTable& table)
        : calculation(command.line, command.entry, command.method),
          form(makeForm(command.format, true, command.entry, table)) {}
    void write(const FieldEntries& entries, std::string& out) {
        // Asks the form whether it needs the shown texts and passes the answer on to the
        // calculation.
        form->append(out, calculation.run(entries, form->needsShownTexts()), calculation);
    }
    Calculation calculation;
    std::unique_ptr<CaseForm> form;
};

// From submit until done is set, cases and text belong to the worker that takes the batch; before
// and after that, to the thread in Sweep::run. Only done is accessed under the mutex, and that
// hand-over makes the text visible to the writing thread.
struct Batch {
    std::vector<FieldEntries> cases;
    std::string text;
    bool done = false;
};

// Several cases: batches of them written by every core there is, each batch's text written out
// in order as it comes. At most a few batches are on their way, so memory stays flat; once the
// output fails (a reader gone) no more are started.
class Sweep {
public:
    // The command, table and output are kept by reference and must outlive the sweep. The total is
    // empty when the number of cases is not known beforehand.
    Sweep(const ParsedCommand& command, const ColumnTable& table, Output& output, std::FILE* err,
          std::optional<std::uint64_t> total, bool showProgress)
        : command_(command),
          table_(table),
          output_(output),
          progress_(err, total, showProgress),
          // A field solve takes milliseconds: a few of them are work enough for a thread.
          batchSize_(command.method == Method::field ? 4 : 1024) {}
    // Joins the threads on every way out, since destroying a std::thread that is still joinable
    // terminates the program.
    ~Sweep() { stopWorkers(); }

    // Takes the cases already drawn from the source and tops them up to a full batch. Ten field
    // cases make batches of 4, 4 and 2, and the short one marks the end. With eight, the third
    // batch comes out empty and ends the loop instead.
    void run(CaseSource& source, std::vector<FieldEntries> first) {
        auto batch = takeBatch();
        batch->cases = std::move(first);
        for (;;) {
            FieldEntries entries;
            while (batch->cases.size() < batchSize_ && source.next(entries)) batch->cases.push_back(entries);
            // The batch falls short only when the source has run out.
            const bool last = batch->cases.size() < batchSize_;
            if (batch->cases.empty()) break;
            // Holds only if the very first batch is also the last.
            if (last && inFlight_.empty() && workers_.empty()) {
                // A small sweep: no threads to start.
                Writer writer(command_, table_);
                for (const FieldEntries& c : batch->cases) writer.write(c, batch->text);
                output_.write(batch->text);
                return;
            }
            // After each submission the oldest batches are written until fewer than the maximum
            // remain, which blocks this thread when the workers fall behind and keeps cases from
            // piling up.
            submit(std::move(batch));
            while (inFlight_.size() >= maximumInFlight()) writeOldest();
            // A failed output stops new batches, but those already submitted are still waited for
            // below.
            if (last || output_.failed()) break;
            batch = takeBatch();
        }
        while (!inFlight_.empty()) writeOldest();
        progress_.finish();
    }

private:
    // A line on standard error, when it is a terminal (and the output goes elsewhere), for a
    // sweep that takes more than a second: how many cases are written. It is taken away at the
    // end.
    class Progress {
    public:
        Progress(std::FILE* err, std::optional<std::uint64_t> total, bool shown)
            : err_(err), total_(total), shown_(shown), start_(Clock::now()), last_(start_) {}
        void add(std::size_t cases) {
            // Counted even when nothing is shown yet, so that the first line printed has the full
            // number.
            written_ += cases;
            if (!shown_) return;
            const auto now = Clock::now();
            // Silent during the first second, then at most four updates a second.
            if (now - start_ < std::chrono::seconds(1) || now - last_ < std::chrono::milliseconds(250))
                return;
            last_ = now;
            // The carriage return moves back to the start of the line, so each update overwrites
            // the one before.
            std::string line = "\rkorvat: " + std::to_string(written_);
            if (total_) line += " of " + std::to_string(*total_);
            line += " cases";
            // Keeps the longest line so far, so that finish blanks out all of it.
            width_ = std::max(width_, line.size());
            std::fputs(line.c_str(), err_);
            std::fflush(err_);
        }
        void finish() {
            // A width of 0 means no line was printed, and there is nothing to take away.
            if (width_ == 0) return;
            std::fputs(("\r" + std::string(width_, ' ') + "\r").c_str(), err_);
            std::fflush(err_);
            width_ = 0;
        }

    private:
        using Clock = std::chrono::steady_clock;
        std::FILE* err_;
        std::optional<std::uint64_t> total_;
        bool shown_;
        Clock::time_point start_, last_;
        std::uint64_t written_ = 0;
        std::size_t width_ = 0;
    };

    // Room for a batch in work and another waiting per thread: 8 threads allow 16 batches.
    std::size_t maximumInFlight() const { return 2 * threadCount(); }
    // A closed form's sweep is bound by the writing beyond a few threads; a field solve a case
    // is work for every core there is.
    std::size_t threadCount() const {
        // hardware_concurrency may return 0 when the number is unknown, and the lower limit turns
        // that into one thread. On 12 cores a formula sweep uses 8 threads, a field sweep 12.
        return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1,
                                       command_.method == Method::field ? 64 : 8);
    }

    // Prefers a batch that has been written out, whose buffers can be used again. Its flag can be
    // reset without the lock because no worker refers to a spare batch.
    std::unique_ptr<Batch> takeBatch() {
        std::unique_ptr<Batch> batch;
        if (spare_.empty()) {
            batch = std::make_unique<Batch>();
        } else {
            batch = std::move(spare_.back());
            spare_.pop_back();
        }
        batch->cases.clear();
        batch->text.clear();
        batch->done = false;
        return batch;
    }

    void submit(std::unique_ptr<Batch> batch) {
        // The threads start with the first submission, so a sweep that fits into one batch never
        // creates them.
        if (workers_.empty())
            for (std::size_t i = 0; i < threadCount(); ++i) workers_.emplace_back([this] { work(); });
        {
            const std::lock_guard lock(mutex_);
            // The queue holds a bare pointer while inFlight_ owns the batch. Moving the unique_ptr
            // afterwards does not move the batch itself, so the pointer stays valid.
            queue_.push_back(batch.get());
        }
        inFlight_.push_back(std::move(batch));
        workAvailable_.notify_one();
    }

    // Waits for the batch submitted first, even if later ones are finished already; this is what
    // keeps the output in case order.
    void writeOldest() {
        std::unique_ptr<Batch> batch = std::move(inFlight_.front());
        inFlight_.pop_front();
        {
            std::unique_lock lock(mutex_);
            batchDone_.wait(lock, [&] { return batch->done; });
        }
        output_.write(batch->text);
        // Copied into an atomic so that the workers need not touch output_, which belongs to this
        // thread.
        if (output_.failed()) outputFailed_ = true;
        progress_.add(batch->cases.size());
        spare_.push_back(std::move(batch));
    }

    // A worker's loop: take a batch from the queue, write its cases into its own text, mark it
    // done.
    void work() {
        Writer writer(command_, table_);
        for (;;) {
            Batch* batch = nullptr;
            {
                std::unique_lock lock(mutex_);
                workAvailable_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
                // Woken with an empty queue, the worker is being stopped; batches still queued at
                // that point are worked off first.
                if (queue_.empty()) return;
                batch = queue_.front();
                queue_.pop_front();
            }
            // Once the output has failed nobody will read the text.
            if (!outputFailed_)
                for (const FieldEntries& c : batch->cases) writer.write(c, batch->text);
            {
                const std::lock_guard lock(mutex_);
                // Set even when the cases were skipped, or writeOldest would wait for this batch
                // for ever.
                batch->done = true;
            }
            batchDone_.notify_all();
        }
    }

    void stopWorkers() {
        {
            // The flag changes under the lock so that a worker between testing it and falling
            // asleep cannot miss the wake-up.
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        workAvailable_.notify_all();
        for (std::thread& worker : workers_) worker.join();
        workers_.clear();
    }

    const ParsedCommand& command_;
    const ColumnTable& table_;
    Output& output_;
    std::vector<std::thread> workers_;
    std::deque<std::unique_ptr<Batch>> inFlight_;
    std::vector<std::unique_ptr<Batch>> spare_;
    // Guards queue_, stopping_ and the done flag of the batches. inFlight_, spare_ and workers_
    // are used only by the thread that owns the sweep and need no lock.
    std::mutex mutex_;
    std::condition_variable workAvailable_, batchDone_;
    std::deque<Batch*> queue_;
    bool stopping_ = false;
    std::atomic<bool> outputFailed_ = false;  // the workers' view of output_.failed()
    Progress progress_;
    const std::size_t batchSize_;
};

// A pair design solves the one of width and gap that is not given, on the command line or as a
// column of the input.
Refusal resolvePairSolve(ParsedCommand& command, const CsvCases* csv) {
    if (!command.line.pair || !isDesignKind(command.line.kind)) return std::nullopt;
    // Looks for the entry among the swept options and among the input's columns, since either can
    // supply it.
    auto given = [&](int entry) {
        for (const SweptOption& swept : command.swept)
            if (swept.field == entry) return true;
        if (csv)
            for (const LineOption& column : csv->columns())
                if (column.field == entry) return true;
        return false;
    };
    const bool width = given(0), gap = given(gapEntry);
    // Equal means both or neither. With only --width given, the gap becomes the one to solve.
    if (width == gap)
        return std::string(width ? "both --width and --gap given" : "neither --width nor --gap given") +
               ": give exactly one, and the other is solved for --zdiff";
    command.line.solve = width ? PairSolve::gap : PairSolve::width;
    return std::nullopt;
}

// Arguments and the input's header are checked in full before the output is created, so a refusal
// there leaves no partial output behind.
int run(ParsedCommand& command, std::FILE* in, std::FILE* out, std::FILE* err) {
    // Holds only a file opened here; the caller's standard input is never put in it and so is not
    // closed. Declared before csv, it is destroyed after it, and the file stays open as long as
    // the reader exists.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> opened(nullptr, std::fclose);
    std::optional<CsvCases> csv;
    if (command.input) {
        const bool standardInput = *command.input == "-";
        const std::string name = standardInput ? "standard input" : *command.input;
        if (!standardInput) {
            opened.reset(std::fopen(command.input->c_str(), "r"));
            if (!opened) {
                writeMessage(err, "--input '" + *command.input + "': " + std::strerror(errno));
                return badArgumentStatus;
            }
        }
        std::FILE* input = standardInput ? in : opened.get();
        // Compared before the first read, while nothing has been written yet.
        if (sameFile(input, out)) {
            writeMessage(err, "--input '" + *command.input + "': it is the output too");
            return badArgumentStatus;
        }
        csv.emplace(input, name, command.line);
        // Must come before the loop over columns(), which relies on the header having been read.
        if (Refusal refusal = csv->readHeader()) {
            writeMessage(err, *refusal);
            return badArgumentStatus;
        }
        for (const LineOption& column : csv->columns()) {
            if (column.fieldMethodOnly && command.method == Method::formula) {
                writeMessage(err, "--input '" + *command.input + "': the column " + std::string(column.name) +
                                      " needs --method field");
                return badArgumentStatus;
            }
            // A field may be swept or read from the input, not both, because the two would compete
            // for the same entry.
            for (const SweptOption& swept : command.swept)
                if (swept.field == column.field) {
                    writeMessage(err, swept.option + " is also a column of the input");
                    return badArgumentStatus;
                }
        }
    }
    if (Refusal refusal = resolvePairSolve(command, csv ? &*csv : nullptr)) {
        writeMessage(err, std::string(command.subcommand->name) + ": " + *refusal);
        return badArgumentStatus;
    }
    // Copied only after the solve is settled, as the column layout and the calculation depend on
    // it.
    const LineKind kind = command.line;
    if (command.method == Method::field && !csv) {
        // Every case given on the command line is checked before any is solved: a geometry the
        // solver cannot take is a bad value, and nothing is computed.
        Combinations combinations(command.swept);
        FieldEntries entries{};
        // A separate Combinations is used up here; the CaseSource below builds its own and starts
        // from the first case.
        while (combinations.next(entries))
            if (const auto refusal = fieldGeometryRefusal(kind, entries)) {
                writeMessage(
                    err, std::string(command.subcommand->name) + ": the field method cannot solve " +
                             (Combinations(command.swept).count() > 1 ? "a case of the sweep" : "this case") +
                             ": " + *refusal);
                return badArgumentStatus;
            }
    }

    Output output(out);
    const ColumnTable table(kind, command.lengths, command.method);
    CaseSource source(command.swept, csv ? &*csv : nullptr, err,
                      command.method == Method::field ? std::optional(kind) : std::nullopt);
    FieldEntries first, second;
    // Drawing two cases tells one from several without counting the input. It already reads input
    // lines, so bad ones may be reported here, before any output.
    const bool haveFirst = source.next(first);
    const bool haveSecond = haveFirst && source.next(second);
    // No case at all counts as several, so that a CSV output still gets its header line.
    const bool severalCases = haveSecond || !haveFirst;
    if (!haveFirst && command.format != OutputFormat::csv) {
        // No case at all (an input of only bad lines): nothing to write.
    } else if (!severalCases) {
        Calculation calculation(kind, command.entry, command.method);
        const std::unique_ptr<CaseForm> form = makeForm(command.format, false, command.entry, table);
        const CaseResult& result = calculation.run(first, form->needsShownTexts());
        // Only a lone case ends the run this way; in a sweep such a result goes to the form like
        // the others.
        if (result.unreachable) {
            // One design whose target no width or gap reaches: a bad value, nothing computed.
            writeMessage(err, std::string(command.subcommand->name) + ": " + result.warningText);
            return badArgumentStatus;
        }
        std::string text;
        form->header(text);
        form->append(text, result, calculation);
        output.write(text);
    } else {
        std::string header;
        // This form serves for the header alone, as the threads write the cases with forms of
        // their own.
        makeForm(command.format, true, command.entry, table)->header(header);
        output.write(header);
        std::vector<FieldEntries> firstCases;
        // The source has moved past these two, so they are handed to the sweep to keep them in the
        // output.
        if (haveFirst) firstCases.push_back(first);
        if (haveSecond) firstCases.push_back(second);
        if (haveFirst) {
            std::optional<std::uint64_t> total;
            // With an input the number of lines is unknown at this point, and progress shows no
            // total.
            if (!csv) total = Combinations(command.swept).count();
            const bool showProgress = ::isatty(::fileno(err)) == 1 && ::isatty(::fileno(out)) != 1;
            Sweep sweep(command, table, output, err, total, showProgress);
            sweep.run(source, std::move(firstCases));
        }
    }
    int status = outputStatus(output, err);
    // A read error looks like the end of the input to the loop above, so it is asked for here,
    // after the cases before it have been written.
    if (csv && csv->readError() != 0) {
        writeMessage(err, "--input '" + *command.input + "': " + std::strerror(csv->readError()));
        status = partlyDoneStatus;
    }
    if (csv && csv->badLines() > 0) status = partlyDoneStatus;
    return status;
}

}  // namespace

// Returns nothing when there is no argument or the first is not a subcommand, leaving the caller
// to interpret it; otherwise the exit status.
std::optional<int> runSubcommand(int argc, const char* const* argv, std::FILE* in, std::FILE* out,
                                 std::FILE* err) {
    if (argc < 2) return std::nullopt;
    ParsedCommand command;
    command.subcommand = findSubcommand(argv[1]);
    if (!command.subcommand) return std::nullopt;
    // Set before parse, which needs the line to recognise its options. The same holds for the
    // default method below, which --method may then replace.
    command.line = command.subcommand->line();
    // The pairs have no screen whose digits the formulas must keep: the field solver by default.
    if (command.line.pair) command.method = Method::field;
    if (Refusal refusal = parse(argc, argv, command)) {
        writeMessage(err, std::string(command.subcommand->name) + ": " + *refusal);
        return badArgumentStatus;
    }
    // Looked at only after a successful parse: a wrong option is refused even beside --help.
    if (command.help) {
        Output output(out);
        output.write(subcommandHelp(*command.subcommand));
        return outputStatus(output, err);
    }
    return run(command, in, out, err);
}

}  // namespace korvat
