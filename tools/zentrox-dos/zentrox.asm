; The DOS stand-in emulator: a small real-mode DOS program that plays the
; emulator's part inside DOSBox, to the same conventions as the native stand-in.
; It reads its command tail (the game folder, then the switches), checks that
; DOS4GW.EXE and NEO-GEO.ROM are beside it and that the game folder holds ROM
; files, reads "runs=N" from ZENINIT.DAT and writes it back counted up, shows
; the game's title (the first line of TITLE.TXT in the game folder) on a VGA
; 320x200 screen, writes that screen as an 8-bit BMP into SHOTS\, and ends
; after a key or a few seconds. DOS environment variables tune it:
;   ZT_EMU_RUN_MS  how long the screen stays, in milliseconds (3000)
;   ZT_EMU_LOG     DOS path of a file to which it appends a "start" line when
;                  it begins and an "end" line when it ends
; A failed check prints why and exits with code 3.
;
; Built with "nasm -f bin": the MZ header is written by hand below.

cpu 8086
bits 16

CODE_BYTES equ code_end - code_start

section header start=0
        db 'MZ'
        dw (CODE_BYTES + 32) % 512              ; bytes in the last page
        dw (CODE_BYTES + 32 + 511) / 512        ; pages
        dw 0                                    ; relocations
        dw 2                                    ; header paragraphs
        dw (0x10000 - CODE_BYTES) / 16 + 1      ; extra paragraphs needed: one 64 KB segment
        dw 0xFFFF                               ; extra paragraphs wanted
        dw 0                                    ; SS: the program's own segment
        dw 0xFFFE                               ; SP: its top
        dw 0                                    ; checksum
        dw start                                ; IP
        dw 0                                    ; CS
        dw 0x1C                                 ; relocation table
        dw 0                                    ; overlay
        times 32 - ($ - $$) db 0

section code follows=header vstart=0
code_start:

start:
        mov ax, cs
        mov ds, ax
        cld
        push es
        call es_ds                      ; DOS does not clear the space after the image
        mov di, bss_start
        mov cx, bss_end - bss_start
        xor al, al
        rep stosb
        pop es
        mov [psp], es
        call read_tail
        call read_own_folder
        call read_environment
        call log_start
        call check_files
        jc .failed
        call check_switches
        jc .failed
        call update_init_data
        jc .failed
        call read_title
        call show_screen
        call write_screenshot
        jc .failed_graphics
        call wait_a_while
        mov ax, 0x0003
        int 0x10
        mov si, msg_ran
        call print
        mov si, title
        call print
        mov si, crlf
        call print
        mov byte [result], '0'
        call log_end
        mov ax, 0x4C00
        int 0x21

.failed_graphics:
        mov ax, 0x0003
        int 0x10
.failed:
        mov si, msg_failed
        call print
        mov si, why
        call print
        mov si, crlf
        call print
        mov byte [result], '3'
        call log_end
        call wait_a_while
        mov ax, 0x4C03
        int 0x21

; ---------------------------------------------------------------- strings

; Prints the zero-ended text at DS:SI.
print:
        push ax
        push dx
.next:  lodsb
        or al, al
        jz .done
        mov dl, al
        mov ah, 0x02
        int 0x21
        jmp .next
.done:  pop dx
        pop ax
        ret

; Copies the zero-ended text at DS:SI to ES:DI; DI is left on the zero.
copy:
        push ax
.next:  lodsb
        stosb
        or al, al
        jnz .next
        dec di
        pop ax
        ret

; Runs the DOS call in AH on the file BX, then closes the file; CF and AX
; as the call left them.
call_and_close:
        int 0x21
        pushf
        push ax
        mov ah, 0x3E
        int 0x21
        pop ax
        popf
        ret

; Sets ES to DS.
es_ds:
        push ds
        pop es
        ret

; Writes AX in decimal at ES:DI, zero-ended; DI is left on the zero.
put_number:
        push ax
        push bx
        push cx
        push dx
        mov bx, 10
        xor cx, cx
.split: xor dx, dx
        div bx
        push dx
        inc cx
        or ax, ax
        jnz .split
.write: pop ax
        add al, '0'
        stosb
        loop .write
        mov byte [es:di], 0
        pop dx
        pop cx
        pop bx
        pop ax
        ret

; Reads a decimal number at DS:SI into AX (stops at the first non-digit; at most 65535).
get_number:
        push bx
        push cx
        push dx
        xor ax, ax
.next:  mov bl, [si]
        sub bl, '0'
        cmp bl, 9
        ja .done
        mov cx, 10
        mul cx
        jc .big
        xor bh, bh
        add ax, bx
        jc .big
        inc si
        jmp .next
.big:   mov ax, 0xFFFF
.done:  pop dx
        pop cx
        pop bx
        ret

; Upper-cases AL.
upper:
        cmp al, 'a'
        jb .done
        cmp al, 'z'
        ja .done
        sub al, 0x20
.done:  ret

; Sets `why` to the text at SI followed by the text at BX (BX may be 0); CF set.
set_why:
        call es_ds
        mov di, why
        call copy
        or bx, bx
        jz .done
        mov si, bx
        call copy
.done:  stc
        ret

; ---------------------------------------------------------------- command tail

read_tail:
        push ds
        mov ds, [psp]
        mov si, 0x81
        xor ch, ch
        mov cl, [0x80]
        cmp cl, 126
        jbe .len
        mov cl, 126
.len:   pop es                          ; ES = our segment
        push es
        mov di, tail
        jcxz .end
        rep movsb
.end:   mov byte [es:di], 0
        pop ds
        ret

; The folder of the program file (from the end of its environment), with its
; final backslash, into `folder`.
read_own_folder:
        push ds
        mov ds, [psp]
        mov ds, [0x2C]
        xor si, si
.var:   cmp byte [si], 0                ; the variables end with an empty one
        je .vars_done
.skip:  lodsb
        or al, al
        jnz .skip
        jmp .var
.vars_done:
        add si, 3                       ; the empty variable, then a count word
        pop es
        push es
        mov di, folder
        mov bx, di                      ; just after the last backslash
.copy:  lodsb
        stosb
        cmp al, '\'
        jne .not_sep
        mov bx, di
.not_sep:
        or al, al
        jnz .copy
        pop ds
        mov byte [bx], 0
        ret

; Finds the variable named at SI (with its '=') in the environment; copies its
; value (at most 60 characters) to DI. CF set when it is not there.
get_variable:
        push ds
        push si
        push di
        mov bx, si
        mov es, [psp]
        mov es, [es:0x2C]
        xor di, di
.var:   cmp byte [es:di], 0
        je .missing
        mov si, bx
.cmp:   lodsb
        or al, al
        jz .found
        cmp al, [es:di]
        jne .skip
        inc di
        jmp .cmp
.skip:  cmp byte [es:di], 0
        je .next
        inc di
        jmp .skip
.next:  inc di
        jmp .var
.found: pop si                          ; the value's destination
        push si
        mov cx, 60
        push es
        push ds
        pop es
        pop ds
        xchg si, di                     ; DS:SI the value, ES:DI the destination
.val:   lodsb
        stosb
        or al, al
        jz .copied
        loop .val
        mov byte [es:di], 0
.copied:
        pop di
        pop si
        pop ds
        clc
        ret
.missing:
        pop di
        pop si
        pop ds
        stc
        ret

read_environment:
        mov si, var_run_ms
        mov di, number_text
        call get_variable
        jc .log
        mov si, number_text
        call get_number
        ; ticks = ms / 55, rounded up (a BIOS tick is 54.9 ms)
        xor dx, dx
        add ax, 54
        adc dx, 0
        mov bx, 55
        div bx
        mov [wait_ticks], ax
.log:   mov si, var_log
        mov di, log_path
        call get_variable
        jnc .done
        mov byte [log_path], 0
.done:  ret

; ---------------------------------------------------------------- checks

; Builds `path` from `folder` and the name at SI.
path_in_folder:
        call es_ds
        push si
        mov si, folder
        mov di, path
        call copy
        pop si
        call copy
        ret

check_files:
        mov si, name_extender
        call path_in_folder
        mov ax, 0x3D00
        mov dx, path
        int 0x21
        jc .no_extender
        mov bx, ax
        mov ah, 0x3F
        mov cx, 2
        mov dx, buffer
        call call_and_close
        jc .bad_extender
        cmp word [buffer], 'MZ'
        jne .bad_extender
        mov si, name_bios
        call path_in_folder
        mov ax, 0x3D00
        mov dx, path
        int 0x21
        jc .no_bios
        mov bx, ax
        mov ah, 0x3E
        int 0x21
        jmp check_game
.no_extender:
        mov si, why_no_extender
        mov bx, folder
        jmp set_why
.bad_extender:
        mov si, why_bad_extender
        mov bx, path
        jmp set_why
.no_bios:
        mov si, why_no_bios
        mov bx, folder
        jmp set_why

; The first word of the tail is the game folder; its first file (in name
; order) is the ROM that ZENINIT.DAT names. `switches` points after the word.
check_game:
        call es_ds
        mov si, tail
        call skip_blanks
        je .no_game
        mov di, game
        mov cx, 79
        call copy_word
        mov [switches], si
        mov byte [di], 0
        mov si, game
        mov di, path
        call copy
        mov si, pattern_all
        call copy
        mov ah, 0x1A                    ; our own DTA
        mov dx, dta
        int 0x21
        mov ah, 0x4E
        xor cx, cx
        mov dx, path
        int 0x21
        jc .no_rom
        mov byte [rom], 0xFF            ; greater than every name
        mov byte [rom + 1], 0
.found: mov si, dta + 0x1E
        mov di, rom
        call compare_names
        jae .next
        mov si, dta + 0x1E
        mov di, rom
        call copy
.next:  mov ah, 0x4F
        int 0x21
        jnc .found
        clc
        ret
.no_game:
        mov si, why_no_game
        xor bx, bx
        jmp set_why
.no_rom:
        mov si, why_no_rom_1
        mov bx, game
        call set_why
        mov si, why_no_rom_2
        call copy
        stc
        ret

; Moves SI past blanks and tabs; ZF set when the text ends there.
skip_blanks:
        lodsb
        cmp al, ' '
        je skip_blanks
        cmp al, 9
        je skip_blanks
        dec si
        cmp byte [si], 0
        ret

; Copies the word at SI (up to a blank, a tab or the end; at most CX
; characters, upper-cased) to DI, zero-ended; SI is left after it.
copy_word:
        lodsb
        cmp al, ' '
        je .end
        cmp al, 9
        je .end
        or al, al
        jz .end
        call upper
        stosb
        loop copy_word
        inc si
.end:   dec si
        mov byte [di], 0
        ret

; Compares the names at SI and DI; flags as for CMP [SI], [DI].
compare_names:
.next:  mov al, [si]
        cmp al, [di]
        jne .done
        or al, al
        jz .done
        inc si
        inc di
        jmp .next
.done:  ret

; Every word after the game folder must be one of the emulator's switches.
check_switches:
        call es_ds
        mov si, [switches]
.next:  call skip_blanks
        je .ok
        mov di, word_text
        mov cx, 15
        call copy_word
        push si
        mov bx, known_switches
.try:   cmp byte [bx], 0
        je .unknown
        mov si, word_text
        mov di, bx
        call compare_names
        je .known
.skip:  cmp byte [bx], 0
        je .skipped
        inc bx
        jmp .skip
.skipped:
        inc bx
        jmp .try
.known: pop si
        jmp .next
.unknown:
        pop si
        mov si, why_switch_1
        mov bx, word_text
        call set_why
        mov si, why_switch_2
        call copy
        stc
        ret
.ok:    clc
        ret

; ---------------------------------------------------------------- init data

update_init_data:
        mov word [runs], 0
        mov si, name_init
        call path_in_folder
        mov ax, 0x3D00
        mov dx, path
        int 0x21
        jc .write
        mov bx, ax
        mov ah, 0x3F
        mov cx, BUFFER_BYTES - 1
        mov dx, buffer
        int 0x21
        jnc .read
        xor ax, ax
.read:  mov si, buffer
        add si, ax
        mov byte [si], 0
        mov ah, 0x3E
        int 0x21
        mov si, buffer
.line:  cmp byte [si], 0                ; "runs=" at the start of a line
        je .write
        mov di, key_runs
        push si
.key:   mov al, [di]
        or al, al
        jz .key_found
        cmp al, [si]
        jne .key_other
        inc si
        inc di
        jmp .key
.key_found:
        pop ax
        call get_number
        mov [runs], ax
        jmp .write
.key_other:
        pop si
.eol:   lodsb
        or al, al
        jz .write
        cmp al, 10
        jne .eol
        jmp .line
.write: call es_ds
        mov di, buffer
        mov si, key_runs
        call copy
        mov ax, [runs]
        inc ax
        call put_number
        mov al, 10
        stosb
        mov si, key_last
        call copy
        mov si, rom
        call copy
        mov al, 10
        stosb
        mov cx, di
        sub cx, buffer
        push cx
        mov ah, 0x3C
        xor cx, cx
        mov dx, path
        int 0x21
        pop cx
        jc .failed
        mov bx, ax
        mov ah, 0x40
        mov dx, buffer
        call call_and_close
        jc .failed
        clc
        ret
.failed:
        mov si, why_init
        mov bx, path
        jmp set_why

; ---------------------------------------------------------------- title

; `title` := the first line of TITLE.TXT in the game folder, else the ROM's name.
read_title:
        call es_ds
        mov si, game
        mov di, path
        call copy
        mov si, name_title
        call copy
        mov ax, 0x3D00
        mov dx, path
        int 0x21
        jc .fallback
        mov bx, ax
        mov ah, 0x3F
        mov cx, TITLE_BYTES
        mov dx, title
        int 0x21
        jnc .read
        xor ax, ax
.read:  push ax
        mov ah, 0x3E
        int 0x21
        pop cx
        mov si, title
        jcxz .fallback
.scan:  mov al, [si]
        cmp al, 13
        je .cut
        cmp al, 10
        je .cut
        inc si
        loop .scan
.cut:   mov byte [si], 0
        cmp si, title
        jne .done
.fallback:
        mov si, rom
        mov di, title
        call copy
.done:  ret

; ---------------------------------------------------------------- screen

SCREEN_W equ 320
SCREEN_H equ 200

show_screen:
        mov ax, 0x0013
        int 0x10
        push ds
        mov ax, 0x1130                  ; the BIOS's 8x8 font
        mov bh, 0x03
        int 0x10
        pop ds
        mov [font], bp
        mov [font + 2], es
        ; Rows of the VGA palette's colour wheel (colours 32 to 103), then a frame.
        mov ax, 0xA000
        mov es, ax
        xor di, di
        xor dx, dx                      ; row
.row:   mov ax, dx
        mov cl, 3
        shr ax, cl
        add al, 32
        mov ah, al
        mov cx, SCREEN_W / 2
        rep stosw
        inc dx
        cmp dx, SCREEN_H
        jb .row
        mov word [box_x], 8
        mov word [box_y], 8
        mov word [box_w], SCREEN_W - 16
        mov word [box_h], SCREEN_H - 16
        mov byte [colour], 0
        call fill_box
        mov word [box_x], 12
        mov word [box_y], 12
        mov word [box_w], SCREEN_W - 24
        mov word [box_h], SCREEN_H - 24
        mov byte [colour], 1
        call fill_box
        ; The texts: a heading, the title twice the size, and the command tail.
        mov si, heading
        mov byte [scale], 1
        mov byte [colour], 14
        mov word [text_y], 28
        call centre_text
        mov si, title
        mov byte [scale], 2
        mov byte [colour], 15
        mov word [text_y], 88
        call centre_text
        mov si, tail
        mov byte [scale], 1
        mov byte [colour], 11
        mov word [text_y], 160
        call centre_text
        ret

; Fills box_x, box_y, box_w, box_h with `colour`.
fill_box:
        mov ax, 0xA000
        mov es, ax
        mov ax, [box_y]
        mov bx, SCREEN_W
        mul bx
        add ax, [box_x]
        mov di, ax
        mov dx, [box_h]
        mov al, [colour]
.row:   push di
        mov cx, [box_w]
        rep stosb
        pop di
        add di, SCREEN_W
        dec dx
        jnz .row
        ret

; Draws the text at SI centred on row text_y, at `scale`, in `colour`; texts
; wider than the screen are cut.
centre_text:
        push si
        xor cx, cx
.len:   lodsb
        or al, al
        jz .measured
        inc cx
        jmp .len
.measured:
        pop si
        mov al, 8
        mul byte [scale]
        mov bx, ax                      ; width of one character
        mov ax, SCREEN_W - 32
        xor dx, dx
        div bx
        cmp cx, ax
        jbe .fits
        mov cx, ax
.fits:  mov ax, cx
        mul bx
        mov dx, SCREEN_W
        sub dx, ax
        shr dx, 1
        mov [text_x], dx
        jcxz .done
.char:  lodsb
        push cx
        push si
        call draw_char
        pop si
        pop cx
        mov al, 8
        mul byte [scale]
        add [text_x], ax
        loop .char
.done:  ret

; Draws character AL at text_x, text_y.
draw_char:
        les si, [font]
        xor ah, ah
        mov cl, 3
        shl ax, cl
        add si, ax                      ; ES:SI its eight rows
        mov word [glyph_row], 0
.row:   mov al, [es:si]
        inc si
        mov [glyph_bits], al
        mov word [glyph_col], 0
.col:   shl byte [glyph_bits], 1
        jnc .blank
        call plot_block
.blank: inc word [glyph_col]
        cmp word [glyph_col], 8
        jb .col
        inc word [glyph_row]
        cmp word [glyph_row], 8
        jb .row
        ret

; One font dot as a scale x scale block of `colour` (keeps ES:SI).
plot_block:
        push es
        push si
        xor ah, ah
        mov al, [scale]
        mov cx, ax
        mul word [glyph_row]
        add ax, [text_y]
        mov bx, SCREEN_W
        mul bx
        mov di, ax
        mov al, [scale]
        xor ah, ah
        mul word [glyph_col]
        add ax, [text_x]
        add di, ax
        mov ax, 0xA000
        mov es, ax
        mov al, [colour]
        mov dx, cx
.row:   push di
        push cx
        mov cx, dx
        rep stosb
        pop cx
        pop di
        add di, SCREEN_W
        loop .row
        pop si
        pop es
        ret

; ---------------------------------------------------------------- screenshot

; Writes the screen as SHOTS\SHOTnnnn.BMP (the first free number) beside the program.
write_screenshot:
        mov si, name_shots
        call path_in_folder
        mov ah, 0x39                    ; the folder may be there already
        mov dx, path
        int 0x21
        mov word [shot_number], 1
.name:  call es_ds
        mov si, folder
        mov di, path
        call copy
        mov si, name_shots
        call copy
        mov si, name_shot_prefix
        call copy
        mov ax, [shot_number]
        mov bx, 1000                    ; four digits
.digit: xor dx, dx
        div bx
        add al, '0'
        stosb
        mov ax, dx
        push ax
        mov ax, bx
        mov bx, 10
        xor dx, dx
        div bx
        mov bx, ax
        pop ax
        or bx, bx
        jnz .digit
        mov si, name_bmp_ext
        call copy
        mov ax, 0x3D00
        mov dx, path
        int 0x21
        jc .free
        mov bx, ax
        mov ah, 0x3E
        int 0x21
        inc word [shot_number]
        cmp word [shot_number], 9999
        jbe .name
        jmp .failed
.free:  mov ah, 0x3C
        xor cx, cx
        mov dx, path
        int 0x21
        jc .failed
        mov [handle], ax
        ; The file header, the information header and the palette.
        mov dx, bmp_header
        mov cx, BMP_HEADER_BYTES
        call write_out
        jc .close_failed
        call es_ds
        mov dx, 0x3C7
        xor al, al
        out dx, al
        mov dx, 0x3C9
        mov di, buffer
        mov cx, 256
.colour:
        in al, dx
        call dac_to_byte
        mov [di + 2], al                ; red
        in al, dx
        call dac_to_byte
        mov [di + 1], al                ; green
        in al, dx
        call dac_to_byte
        mov [di], al                    ; blue
        mov byte [di + 3], 0
        add di, 4
        loop .colour
        mov dx, buffer
        mov cx, 1024
        call write_out
        jc .close_failed
        ; The rows, bottom row first.
        mov word [row_offset], (SCREEN_H - 1) * SCREEN_W
.row:   push ds
        mov bx, [handle]
        mov dx, [row_offset]
        mov cx, SCREEN_W
        mov ax, 0xA000
        mov ds, ax
        mov ah, 0x40
        int 0x21
        pop ds
        jc .close_failed
        cmp ax, SCREEN_W
        jne .close_failed
        sub word [row_offset], SCREEN_W
        jnc .row
        mov bx, [handle]
        mov ah, 0x3E
        int 0x21
        jc .failed
        clc
        ret
.close_failed:
        mov bx, [handle]
        mov ah, 0x3E
        int 0x21
.failed:
        mov si, why_shot
        mov bx, path
        jmp set_why

; A DAC value (0 to 63) as a byte (0 to 255).
dac_to_byte:
        and al, 0x3F
        mov ah, al
        shl al, 1
        shl al, 1
        shr ah, 1
        shr ah, 1
        shr ah, 1
        shr ah, 1
        or al, ah
        ret

; Writes CX bytes at DS:DX to `handle`; CF on a failure or a short write.
write_out:
        mov bx, [handle]
        push cx
        mov ah, 0x40
        int 0x21
        pop cx
        jc .done
        cmp ax, cx
        je .done
        stc
.done:  ret

; ---------------------------------------------------------------- waiting

; Waits `wait_ticks` BIOS ticks or until a key is pressed.
wait_a_while:
        push ds
        xor ax, ax
        mov es, ax
        mov bx, [es:0x46C]
        mov cx, [wait_ticks]
.loop:  mov ax, [es:0x46C]
        sub ax, bx
        cmp ax, cx
        jae .done
        mov ah, 0x01
        int 0x16
        jnz .key
        sti
        hlt
        jmp .loop
.key:   xor ah, ah
        int 0x16
.done:  pop ds
        ret

; ---------------------------------------------------------------- log

; Appends `line` to the log file, when one is named.
append_log:
        cmp byte [log_path], 0
        je .done
        mov ax, 0x3D01
        mov dx, log_path
        int 0x21
        jnc .opened
        mov ah, 0x3C
        xor cx, cx
        mov dx, log_path
        int 0x21
        jc .done
.opened:
        mov [handle], ax
        mov bx, ax
        mov ax, 0x4202
        xor cx, cx
        xor dx, dx
        int 0x21
        mov di, line
        xor al, al
        mov cx, LINE_BYTES
        repne scasb
        mov cx, di
        sub cx, line + 1
        mov dx, line
        call write_out
        mov bx, [handle]
        mov ah, 0x3E
        int 0x21
.done:  ret

log_start:
        call es_ds
        mov di, line
        mov si, log_started
        call copy
        mov si, tail
        call copy
        mov si, log_program
        call copy
        mov si, folder
        call copy
        mov si, crlf
        call copy
        jmp append_log

log_end:
        call es_ds
        mov di, line
        mov si, log_ended
        call copy
        mov al, [result]
        stosb
        mov si, log_runs
        call copy
        mov ax, [runs]
        call put_number
        mov si, log_title
        call copy
        mov si, title
        call copy
        mov si, log_shot
        call copy
        mov si, path
        call copy
        mov si, log_error
        call copy
        mov si, why
        call copy
        mov si, crlf
        call copy
        jmp append_log

; ---------------------------------------------------------------- data

heading         db 'Zentrox stand-in emulator', 0
msg_ran         db 'Zentrox stand-in emulator: ', 0
msg_failed      db 'zentrox: ', 0
crlf            db 13, 10, 0
var_run_ms      db 'ZT_EMU_RUN_MS=', 0
var_log         db 'ZT_EMU_LOG=', 0
name_extender   db 'DOS4GW.EXE', 0
name_bios       db 'NEO-GEO.ROM', 0
name_init       db 'ZENINIT.DAT', 0
name_title      db '\TITLE.TXT', 0
name_shots      db 'SHOTS', 0
name_shot_prefix db '\SHOT', 0
name_bmp_ext    db '.BMP', 0
pattern_all     db '\*.*', 0
key_runs        db 'runs=', 0
key_last        db 'last=', 0
known_switches  db '-V', 0, '-VGA', 0, '-NOANALYSE', 0, '-MODEX', 0, '-F1', 0, '-F2', 0, '-F3', 0
                db '-F4', 0, '-S', 0, '-S25', 0, '-S50', 0, '-S100', 0, 0
why_no_extender db 'the extender DOS4GW.EXE is missing in ', 0
why_bad_extender db 'the extender is not a DOS program: ', 0
why_no_bios     db 'the BIOS file NEO-GEO.ROM is missing in ', 0
why_no_game     db 'no game folder given', 0
why_no_rom_1    db 'the game folder ', 0
why_no_rom_2    db ' holds no ROM file', 0
why_switch_1    db 'unknown switch "', 0
why_switch_2    db '"', 0
why_init        db 'cannot write ', 0
why_shot        db 'cannot write the screenshot ', 0
log_started     db 'start', 9, 'tail=', 0
log_program     db 9, 'folder=', 0
log_ended       db 'end', 9, 'result=', 0
log_runs        db 9, 'runs_before=', 0
log_title       db 9, 'title=', 0
log_shot        db 9, 'last_file=', 0
log_error       db 9, 'error=', 0

BMP_PIXELS      equ SCREEN_W * SCREEN_H
BMP_OFFSET      equ 14 + 40 + 1024
bmp_header:
        db 'BM'
        dd BMP_OFFSET + BMP_PIXELS      ; file size
        dd 0
        dd BMP_OFFSET                   ; pixels
        dd 40                           ; information header
        dd SCREEN_W
        dd SCREEN_H                     ; bottom-up
        dw 1                            ; planes
        dw 8                            ; bits per pixel
        dd 0                            ; no compression
        dd BMP_PIXELS
        dd 2835, 2835                   ; 72 dpi
        dd 256, 0                       ; colours used, important
BMP_HEADER_BYTES equ $ - bmp_header

wait_ticks      dw 55                   ; three seconds
code_end:

; Space after the image, inside the program's one segment.
section bss nobits vfollows=code
BUFFER_BYTES    equ 1024
TITLE_BYTES     equ 40
LINE_BYTES      equ 400
bss_start:
why             resb 200
psp             resw 1
handle          resw 1
runs            resw 1
switches        resw 1
shot_number     resw 1
row_offset      resw 1
font            resd 1
box_x           resw 1
box_y           resw 1
box_w           resw 1
box_h           resw 1
text_x          resw 1
text_y          resw 1
glyph_row       resw 1
glyph_col       resw 1
scale           resb 1
colour          resb 1
glyph_bits      resb 1
result          resb 1
tail            resb 128
folder          resb 80
game            resb 80
path            resb 128
log_path        resb 64
number_text     resb 64
rom             resb 16
word_text       resb 16
title           resb TITLE_BYTES + 1
dta             resb 64
line            resb LINE_BYTES
buffer          resb BUFFER_BYTES
bss_end:
