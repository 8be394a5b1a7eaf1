// SPDX-License-Identifier: MIT
/* A qemu TCG plug-in that counts the guest instructions executed between a start and a
 * stop marker instruction (see count_instructions.cpp) and prints the sum at exit. The few
 * plug-in interface functions it uses are declared here from their documented signatures. */
#include <inttypes.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

typedef uint64_t qemu_plugin_id_t;
struct qemu_plugin_tb;
struct qemu_plugin_insn;
struct qemu_info_t;
enum qemu_plugin_cb_flags { QEMU_PLUGIN_CB_NO_REGS };
enum qemu_plugin_op { QEMU_PLUGIN_INLINE_ADD_U64 };

typedef void (*tb_translated_cb)(qemu_plugin_id_t id, struct qemu_plugin_tb* tb);
typedef void (*vcpu_udata_cb)(unsigned int vcpu_index, void* userdata);
typedef void (*udata_cb)(qemu_plugin_id_t id, void* userdata);

void qemu_plugin_register_vcpu_tb_trans_cb(qemu_plugin_id_t id, tb_translated_cb cb);
size_t qemu_plugin_tb_n_insns(const struct qemu_plugin_tb* tb);
struct qemu_plugin_insn* qemu_plugin_tb_get_insn(const struct qemu_plugin_tb* tb, size_t index);
const void* qemu_plugin_insn_data(const struct qemu_plugin_insn* insn);
size_t qemu_plugin_insn_size(const struct qemu_plugin_insn* insn);
void qemu_plugin_register_vcpu_insn_exec_inline(struct qemu_plugin_insn* insn, enum qemu_plugin_op op, void* ptr,
                                                uint64_t imm);
void qemu_plugin_register_vcpu_insn_exec_cb(struct qemu_plugin_insn* insn, vcpu_udata_cb cb,
                                            enum qemu_plugin_cb_flags flags, void* userdata);
void qemu_plugin_register_atexit_cb(qemu_plugin_id_t id, udata_cb cb, void* userdata);
void qemu_plugin_outs(const char* string);

__attribute__((visibility("default"))) int qemu_plugin_version = 1;

static uint64_t executed;  /* every guest instruction, counted inline */
static uint64_t startedAt;
static uint64_t measured;
static uint64_t windows;

/* AArch64 "mov x7, x7" and "mov x8, x8"; Thumb "mov r9, r9" and "mov r10, r10". */
static const uint32_t kStartA64 = 0xAA0703E7u, kStopA64 = 0xAA0803E8u;
static const uint16_t kStartT16 = 0x46C9u, kStopT16 = 0x46D2u;

static void onStart(unsigned int vcpu, void* userdata)
{
    (void)vcpu;
    (void)userdata;
    startedAt = executed;
}

static void onStop(unsigned int vcpu, void* userdata)
{
    (void)vcpu;
    (void)userdata;
    /* The stop marker itself has been counted, the start marker not: the window holds
     * exactly the instructions between them plus one. */
    measured += executed - startedAt - 1;
    ++windows;
}

static int isMarker(const struct qemu_plugin_insn* insn, int start)
{
    const size_t size = qemu_plugin_insn_size(insn);
    const void* data = qemu_plugin_insn_data(insn);
    if (size == 4) {
        uint32_t word;
        memcpy(&word, data, sizeof word);
        return word == (start ? kStartA64 : kStopA64);
    }
    if (size == 2) {
        uint16_t half;
        memcpy(&half, data, sizeof half);
        return half == (start ? kStartT16 : kStopT16);
    }
    return 0;
}

static void onTranslation(qemu_plugin_id_t id, struct qemu_plugin_tb* tb)
{
    (void)id;
    const size_t count = qemu_plugin_tb_n_insns(tb);
    for (size_t i = 0; i < count; ++i) {
        struct qemu_plugin_insn* insn = qemu_plugin_tb_get_insn(tb, i);
        if (isMarker(insn, 1)) qemu_plugin_register_vcpu_insn_exec_cb(insn, onStart, QEMU_PLUGIN_CB_NO_REGS, NULL);
        qemu_plugin_register_vcpu_insn_exec_inline(insn, QEMU_PLUGIN_INLINE_ADD_U64, &executed, 1);
        if (isMarker(insn, 0)) qemu_plugin_register_vcpu_insn_exec_cb(insn, onStop, QEMU_PLUGIN_CB_NO_REGS, NULL);
    }
}

static void onExit(qemu_plugin_id_t id, void* userdata)
{
    (void)id;
    (void)userdata;
    char line[96];
    snprintf(line, sizeof line, "instructions %" PRIu64 " windows %" PRIu64 "\n", measured, windows);
    qemu_plugin_outs(line);
}

__attribute__((visibility("default"))) int qemu_plugin_install(qemu_plugin_id_t id, const struct qemu_info_t* info,
                                                               int argc, char** argv)
{
    (void)info;
    (void)argc;
    (void)argv;
    qemu_plugin_register_vcpu_tb_trans_cb(id, onTranslation);
    qemu_plugin_register_atexit_cb(id, onExit, NULL);
    return 0;
}
