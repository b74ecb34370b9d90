// eval/krnkr_data.S: the rook-and-knight-against-rook table, data/krnkr.bin as its
// generator (tools/krnkr_gen.cpp) wrote it, assembled into the program as it stands.
// The build finds the file through this source's include path and reassembles it
// whenever the file changes.

    .section .rodata
    .balign 8
    .globl krnkr_data
    .type krnkr_data, @object
krnkr_data:
    .incbin "krnkr.bin"
krnkr_data_end:
    .size krnkr_data, krnkr_data_end - krnkr_data

    // A record is 8 bytes; anything else is a damaged file, not a table.
    .if (krnkr_data_end - krnkr_data) % 8
    .error "data/krnkr.bin: the size is not a whole number of 8-byte records"
    .endif

    // The number of records, a signed 32-bit integer.
    .balign 4
    .globl krnkr_data_count
    .type krnkr_data_count, @object
krnkr_data_count:
    .long (krnkr_data_end - krnkr_data) / 8
    .size krnkr_data_count, 4

    .section .note.GNU-stack,"",@progbits
