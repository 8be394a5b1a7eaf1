// SPDX-License-Identifier: MIT
// hollowtide-host: loads a VST 2.x, VST 3 or LV2 effect as a host does, shows what it is and renders
// audio files through it.
#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "host/commands/bench_command.h"
#include "host/commands/command_line_messages.h"
#include "host/commands/demo.h"
#include "host/commands/info.h"
#include "host/commands/render.h"
#include "host/formats/plugin_lookup.h"
#include "host/loading/load_error.h"
#include "host/output/interruption.h"
#include "host/session/aligned_render.h"
#include "host/text/failure.h"
#include "host/text/help_format.h"
#include "host/text/terminal_text.h"

namespace {

// CLI11's ranges let NaN through (every comparison with it is false), write an open end
// in hundreds of digits and word their refusal as a parser does. These say it plainly and
// leave the help's placeholder alone (help_format.h).
CLI::Validator finiteNumber(double lowest, double highest, const std::string& description)
{
    // The lambda copies the bounds and the description, since it runs during parsing, when this
    // call's arguments, a temporary string among them, are gone.
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            double value = 0;
            // An empty answer accepts the text; any other is the refusal to show. Both ends are
            // included: for 1 to 999, "1" and "999" pass, while "0.5", "nan" and a word that is no
            // number are refused.
            if (CLI::detail::lexical_cast(text, value) && std::isfinite(value) && value >= lowest && value <= highest)
                return {};
            return text + " is not " + description;
        },
        "");
}

// Answers like finiteNumber, but the text must convert to an int, so a number too large for an int
// is refused just as one outside the bounds is.
CLI::Validator wholeNumber(int lowest, int highest)
{
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            int value = 0;
            if (CLI::detail::lexical_cast(text, value) && value >= lowest && value <= highest) return {};
            return text + " is not a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest);
        },
        "");
}

// Prints the error on standard error and hands status back, so that main can give up with return
// fail(...).
int fail(int status, std::string message)
{
    // A message may quote a name that has line breaks in it; as spaces they keep the error on one
    // line, "a\nb" becoming "a b".
    for (char& c : message)
        if (c == '\n') c = ' ';
    std::fprintf(stderr, "hollowtide-host: %s\n", message.c_str());
    return status;
}

}  // namespace

// Declares the commands, lets app.parse fill the local variables bound to their options, then runs
// the command given. Parsing and running have a try block each, so that a bad command line and a
// failure in the work end with different statuses. The options write through references, so the
// variables must live until parsing is over.
int main(int argc, char** argv)
{
    CLI::App app{"Loads a VST 2.x, VST 3, CLAP or LV2 effect as a host does: shows what it is, renders audio files through it, "
                 "and plays the HOLLOW TIDE demo."};
    app.name("hollowtide-host");
    // HOLLOWTIDE_VERSION is joined to the text by the compiler, so it must be defined as a string
    // literal.
    app.set_version_flag("--version", "hollowtide-host " HOLLOWTIDE_VERSION);
    app.set_help_all_flag("--help-all", "Print the help of every command and exit");
    app.require_subcommand(0, 1);
    app.formatter(std::make_shared<host::HelpFormat>());
    app.footer("Exit status: 0 done, 1 a file could not be read or written or the plug-in failed, 2 a bad command "
               "line, 3 not a usable plug-in for this processor, 128 + N ended by signal N (130 INT, 143 TERM). "
               "A file is written under a temporary name beside it, .NAME.hollowtide-PID.XXXXXX, and renamed onto it when "
               "complete; one that SIGKILL or a crash left behind is removed by the next run that writes into its folder "
               "once its process no longer runs.");

    // One variable serves info, render and demo, as at most one command is taken; without --plugin
    // it reaches locatePlugin empty. bench keeps a list of its own.
    std::string plugin;
    const std::string pluginHelp =
        "the plug-in: a library's path, or a name searched in VST_PATH alone when it is set, else ~/.vst, "
        "/usr/lib/vst, /usr/local/lib/vst, then as a VST 3 bundle NAME.vst3 in VST3_PATH alone when it is set, else "
        "~/.vst3, /usr/local/lib/vst3, /usr/lib/vst3, then in CLAP_PATH alone when it is set, else ~/.clap, "
        "/usr/local/lib/clap, /usr/lib/clap (a CLAP file's name, with or without .clap), and in the LV2 path "
        "(LV2_PATH alone when it is set, else ~/.lv2, /usr/local/lib/lv2, /usr/lib/lv2); a VST 3 bundle's folder "
        "(X.vst3, its Contents/ARCH-linux/X.so for this processor); a CLAP file's path (X.clap); an LV2 plug-in's "
        "URI or bundle folder (default: the HOLLOW TIDE beside this program, then the installed VST 2.x one, then "
        "the installed LV2 one, then the installed VST 3 one, then the installed CLAP one)";

    CLI::App* info = app.add_subcommand("info", "show a plug-in's identity and parameters");
    bool asJson = false;
    info->add_option("--plugin", plugin, pluginHelp);
    info->add_flag("--json", asJson, "print JSON");
    std::string infoState;
    info->add_option("--state", infoState,
                     "show the values that a state chunk, .fxp program file or LV2 state (at most 16 MiB) holds; one "
                     "that cannot be restored whole is refused (exit status 1)")
        ->type_name("FILE");
    bool listPresets = false;
    info->add_flag("--presets", listPresets, "list the installed presets of the plug-in");

    CLI::App* render = app.add_subcommand("render", "render an audio file through the plug-in");
    host::RenderOptions options;
    std::vector<std::string> files;
    // Takes any number of names, since with --out-dir all of them are inputs; whether the number
    // is right is settled after parsing.
    render->add_option("IN OUT", files,
                       "the mono or stereo audio file to read (never written; - is standard input, of at most 2 GiB "
                       "from a pipe) and the file to write (- is standard output): IN's length, rate and channels, "
                       "aligned with it. No file written may be one that is read, or the other one written, by any name")
        ->type_name("");
    std::string outDir;
    render->add_option("--out-dir", outDir, "render every file named into this folder (made if missing), each under its own name; an OUT "
                       "that is an input, another input's OUT or a symbolic link there is refused");
    render->add_option("--plugin", plugin, pluginHelp);
    render->add_option("--tempo", options.transport.tempo, "tempo in BPM, 1 to 999 (default 120)")
        ->type_name("BPM")
        ->check(finiteNumber(1.0, 999.0, "a number from 1 to 999"));
    // The upper end is the greatest finite double, so for finite numbers only the lower end
    // matters: 0 passes, -1 does not.
    render->add_option("--start-beat", options.transport.startBeat,
                       "quarter notes from the song's start at the first frame (default 0)")
        ->type_name("Q")
        ->check(finiteNumber(0.0, std::numeric_limits<double>::max(), "a number of 0 or more"));
    // The flag is the reverse of the field it sets, so it is kept here and turned round into
    // transport.playing after parsing; noDither goes the same way.
    bool stopped = false;
    render->add_flag("--stopped", stopped, "the transport stands still instead of playing");
    render->add_option("--block", options.blockSize, "frames per processing block, 1 to 65536 (default 512)")
        ->type_name("N")
        ->check(wholeNumber(1, 65536));
    // A repeatable option would otherwise also take the words that follow: in "--set rate=1/8 IN
    // OUT" the two file names would be read as settings. With extra arguments off, each --set
    // takes one value, and a second setting needs a second --set.
    render->add_option("--set", options.settings,
                       "set a parameter by index, id or name: a number, optionally with its unit, or one of its "
                       "labels (a switch also takes on/off, yes/no, true/false, 1/0; a time in ms or s also the "
                       "other unit), e.g. --set rate=1/8 --set \"depth=60 %\" --set release=0.3s (repeatable; applied "
                       "last)")
        ->type_name("ID=VALUE")
        ->allow_extra_args(false);
    render->add_option("--at", options.changes,
                       "set a parameter at a position: BEAT (quarter notes from the song's start, as --start-beat), "
                       "BAR:BEAT (from 1:1, in 4/4) or seconds into IN (12.5s, 500ms), and ID=VALUE as for --set, "
                       "e.g. --at 16 depth=100 --at 5:1 rate=1/8 --at 12.5s shape=hard (repeatable; the block is "
                       "split there, or a VST 3 plug-in gets the change at its frame in the block's parameter queue)")
        ->type_name("POSITION ID=VALUE")
        ->allow_extra_args(false);
    render->add_option("--set-normalized", options.normalizedSettings,
                       "set a parameter's host value, 0 to 1, by index, id or name: works with every VST 2.x "
                       "and VST 3 plug-in, e.g. --set-normalized 1=0.6 (repeatable; applied after --state and --preset)")
        ->type_name("ID=V")
        ->allow_extra_args(false);
    render->add_flag("--clamp", options.clamp, "take a value outside a parameter's range as the nearest end, with a warning");
    render->add_option("--preset", options.preset,
                       "apply a preset before the settings: the name of an installed one (see info --presets) or a "
                       ".fxp file; a .fxp name without a '/' that is not here is looked up in the preset folders")
        ->type_name("NAME|FILE");
    render->add_option("--state", options.stateIn,
                       "load a state chunk, .fxp program file or LV2 state (at most 16 MiB) before rendering; one "
                       "that cannot be restored whole is refused (exit status 1). HOLLOW TIDE's VST 2.x build also "
                       "loads its LV2 state (FILE ending in .ttl), its LV2 build its .fxp files")
        ->type_name("FILE");
    render->add_option("--save-state", options.stateOut,
                       "write the plug-in's state after rendering: a .fxp program file when FILE ends in .fxp, "
                       "else the state chunk; a VST 3 plug-in's component and controller state in one file (HOLLOW "
                       "TIDE's VST 3 build also writes .fxp)")
        ->type_name("FILE");
    render->add_option("--format", options.format,
                       "output container: wav, flac, ogg, opus, aiff, w64, caf, au, mp3 (default: OUT's extension, "
                       "else IN's container, and WAV where IN and OUT are both -); opus takes IN at 8000, 12000, "
                       "16000, 24000 or 48000 Hz alone (exit status 2)")
        ->type_name("NAME");
    render->add_option("--bits", options.bits, "output samples: 8, 16, 24, 32, float, double (default: IN's)")
        ->type_name("BITS");
    bool noDither = false;
    render->add_flag("--no-dither", noDither, "round 8- and 16-bit output without TPDF dither");
    bool showProgress = false;
    bool quiet = false;
    render->add_flag("--progress", showProgress, "show progress even when standard error is no terminal");
    // The option --progress must already be added when it is named here; giving both is then
    // refused during parsing.
    render->add_flag("--quiet", quiet, "show neither progress nor the summary line")->excludes("--progress");

    CLI::App* demo = app.add_subcommand("demo", "render the demo loop with three settings through HOLLOW TIDE (either "
                                                "build; another plug-in is refused, exit status 2); write audio and a "
                                                "picture");
    std::string folder = "hollowtide-demo";
    demo->add_option("DIR", folder, "the folder for the files (default: hollowtide-demo)");
    demo->add_option("--plugin", plugin, pluginHelp);

    CLI::App* bench = app.add_subcommand("bench", "time plug-ins side by side, each against the first one named");
    host::BenchOptions benchOptions;
    bench->add_option("PLUGIN", benchOptions.plugins, "plug-ins of any format; the first is the reference");
    // Here extra arguments stay allowed, so one use takes several sizes, as in "--block 64 512",
    // and the check looks at each on its own.
    bench->add_option("--block", benchOptions.blocks, "block sizes in frames, 1 to 65536 (default 1 32 128 512)")
        ->type_name("N...")
        ->check(wholeNumber(1, 65536));
    bench->add_option("--rounds", benchOptions.rounds, "rounds, each timing every plug-in once, 1 to 10000 (default 21)")
        ->type_name("N")
        ->check(wholeNumber(1, 10000));
    bench->add_option("--signal", benchOptions.signals,
                      "noise, tone, silence, decay, hot or denormal, one or more, timed in the same rounds "
                      "(default noise)")
        ->type_name("SIGNAL...");
    // The bounds span all finite doubles, so the check refuses only NaN, infinities and text that
    // is no number.
    bench->add_option("--threshold", benchOptions.thresholdDb,
                      "dB for every parameter named like a threshold (default -12)")
        ->type_name("DB")
        ->check(finiteNumber(-std::numeric_limits<double>::max(), std::numeric_limits<double>::max(), "a number"));

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // CLI11 reports --help, --help-all and --version by throwing too, with exit code 0;
        // app.exit prints the text asked for and returns that 0.
        if (error.get_exit_code() == 0) return app.exit(error);
        // Real mistakes end with this program's one-line message and kExitUsage rather than
        // CLI11's own text and code.
        return fail(host::kExitUsage, host::commandLineMessage(app, error, argc, argv));
    }
    // require_subcommand(0, 1) lets a line without a command through, so it is caught here. The
    // RequiredError is not thrown, only built to get its message worded like the parser's errors.
    if (app.get_subcommands().empty()) return fail(host::kExitUsage, host::commandLineMessage(app, CLI::RequiredError("a command"), argc, argv));

    try {
        // The three info branches exclude each other, and --presets wins: with --presets --json
        // the list is printed and neither of the next two runs.
        if (info->parsed() && listPresets)
            host::printShown(stdout, [&](std::FILE* out) { host::printPresets(host::locatePlugin(plugin), out); });
        // JSON writes every control character as an escape of its own.
        if (info->parsed() && !listPresets && asJson) host::printInfo(host::locatePlugin(plugin), true, infoState, stdout);
        // printShown hands the callback the stream to write to, so the text must go to out and not
        // straight to stdout.
        if (info->parsed() && !listPresets && !asJson)
            host::printShown(stdout, [&](std::FILE* out) { host::printInfo(host::locatePlugin(plugin), false, infoState, out); });
        if (render->parsed()) {
            options.plugin = host::locatePlugin(plugin);
            options.transport.playing = !stopped;
            options.dither = !noDither;
            options.quiet = quiet;
            // Set only when --progress was given; otherwise the default in RenderOptions stands.
            if (showProgress) options.progress = host::ProgressShown::always;
            // Called before any rendering starts, as it is for demo below; info and bench do
            // without it.
            host::stopOnSignals();
            const std::string forms = ": render IN OUT, or render IN... --out-dir DIR";
            // The order of these checks matters. No names at all is wrong in both forms, so it
            // comes first; the folder form then leaves with any number of names. What remains
            // needs exactly two: one name lacks its OUT, and three are refused with a hint at
            // --out-dir.
            if (files.empty()) throw host::Failure(host::kExitUsage, "IN and OUT are required" + forms);
            // This form returns a status of its own, which becomes the exit status, while the
            // single render below reports failure only by throwing.
            if (!outDir.empty()) return host::renderIntoFolder(options, files, outDir);
            if (files.size() < 2) throw host::Failure(host::kExitUsage, "OUT is required" + forms);
            if (files.size() > 2)
                throw host::Failure(host::kExitUsage,
                                    "render takes IN and OUT; for more files, name a folder with --out-dir");
            options.input = files[0];
            options.output = files[1];
            host::render(options);
        }
        if (demo->parsed()) {
            host::stopOnSignals();
            host::runDemo(host::locatePlugin(plugin), folder, stdout);
        }
        // The parser accepts an empty list, so it is refused here, with a message that shows the
        // reference goes first.
        if (bench->parsed() && benchOptions.plugins.empty())
            throw host::Failure(host::kExitUsage, "bench needs the plug-in libraries to time, the reference first: "
                                                  "bench FLOOR.so PLUGIN.so...");
        if (bench->parsed()) host::runBench(benchOptions, stdout);
    } catch (const host::Failure& failure) {
        // A Failure brings its own status, for example kExitUsage from the checks on the file
        // names above.
        return fail(failure.status, failure.what());
    } catch (const host::LoadError& error) {
        // LoadError is a std::runtime_error, so its handler must stand before the one for
        // std::exception; behind it, an unusable plug-in would end with kExitFailed.
        return fail(host::kExitBadPlugin, error.what());
    } catch (const std::exception& error) {
        // Whatever else is thrown, such as std::bad_alloc, still ends as one line and a status
        // instead of terminating the process.
        return fail(host::kExitFailed, error.what());
    }
    return 0;
}
