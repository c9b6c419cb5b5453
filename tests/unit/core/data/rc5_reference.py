#!/usr/bin/env python3
"""Reference RC5 of the runtime's script functions, written from the rules alone (not from
the C++ code), to compute the known answers in Rc5Test.cpp.

Rules: RC5 with 32-bit words, 12 rounds, 26 round keys, P32 = 0xB7E15163, Q32 = 0x9E3779B9,
little-endian words. The text key becomes bytes B (Latin-1 when every character fits, else
UTF-8), B is extended cyclically to a multiple of 64 bytes, its 4-byte words W are folded
into 16 words L (L[k mod 16] = rotl(L[k mod 16], W mod 32) xor W), and L expands to the round
keys as RC5 does (78 mixing steps). Blocks of 8 bytes are encrypted independently; bytes
after the last whole block stay as they are. Texts get six characters of code 0 appended
before encryption and travel as UTF-16LE.

Run: python3 rc5_reference.py
"""
M = 0xFFFFFFFF


def rotl(x, n):
    n %= 32
    return ((x << n) | (x >> (32 - n))) & M if n else x


def rotr(x, n):
    n %= 32
    return ((x >> n) | (x << (32 - n))) & M if n else x


def key_bytes(key):
    try:
        return key.encode("latin-1")
    except UnicodeEncodeError:
        return key.encode("utf-8")


def schedule(key):
    b = bytearray(key_bytes(key))
    n = len(b)
    while len(b) % 64:
        b.append(b[len(b) - n])
    L = [0] * 16
    for k in range(len(b) // 4):
        w = int.from_bytes(b[4 * k:4 * k + 4], "little")
        L[k % 16] = rotl(L[k % 16], w % 32) ^ w
    S = [0] * 26
    S[0] = 0xB7E15163
    for i in range(1, 26):
        S[i] = (S[i - 1] + 0x9E3779B9) & M
    A = B = i = j = 0
    for _ in range(78):
        A = S[i] = rotl((S[i] + A + B) & M, 3)
        B = L[j] = rotl((L[j] + A + B) & M, (A + B) % 32)
        i = (i + 1) % 26
        j = (j + 1) % 16
    return S


def crypt(data, key, encrypt):
    if key == "":
        return bytes(data)
    S = schedule(key)
    out = bytearray(data)
    for p in range(0, len(out) - len(out) % 8, 8):
        A = int.from_bytes(out[p:p + 4], "little")
        B = int.from_bytes(out[p + 4:p + 8], "little")
        if encrypt:
            A = (A + S[0]) & M
            B = (B + S[1]) & M
            for r in range(1, 13):
                A = (rotl(A ^ B, B % 32) + S[2 * r]) & M
                B = (rotl(B ^ A, A % 32) + S[2 * r + 1]) & M
        else:
            for r in range(12, 0, -1):
                B = rotr((B - S[2 * r + 1]) & M, A % 32) ^ A
                A = rotr((A - S[2 * r]) & M, B % 32) ^ B
            B = (B - S[1]) & M
            A = (A - S[0]) & M
        out[p:p + 4] = A.to_bytes(4, "little")
        out[p + 4:p + 8] = B.to_bytes(4, "little")
    return bytes(out)


def text_units(text, key, encrypt):
    t = text + "\0" * 6 if encrypt else text
    raw = crypt(t.encode("utf-16-le", "surrogatepass"), key, encrypt)
    return [int.from_bytes(raw[i:i + 2], "little") for i in range(0, len(raw), 2)]


def self_check():
    """The block functions against Rivest's published RC5-32/12/16 vectors (standard key
    schedule with four key words instead of the sixteen folded ones)."""
    def standard(key):
        c = 4
        L = [int.from_bytes(key[4 * i:4 * i + 4], "little") for i in range(c)]
        S = [0] * 26
        S[0] = 0xB7E15163
        for i in range(1, 26):
            S[i] = (S[i - 1] + 0x9E3779B9) & M
        A = B = i = j = 0
        for _ in range(78):
            A = S[i] = rotl((S[i] + A + B) & M, 3)
            B = L[j] = rotl((L[j] + A + B) & M, (A + B) % 32)
            i = (i + 1) % 26
            j = (j + 1) % c
        return S
    global schedule
    folded = schedule
    try:
        for key, pt, ct in [("00" * 16, "0000000000000000", "21a5dbee154b8f6d"),
                            ("915f4619be41b2516355a50110a9ce91", "21a5dbee154b8f6d",
                             "f7c013ac5b2b8952")]:
            schedule = lambda _k, key=key: standard(bytes.fromhex(key))
            assert crypt(bytes.fromhex(pt), "k", True).hex() == ct
            assert crypt(bytes.fromhex(ct), "k", False).hex() == pt
    finally:
        schedule = folded


if __name__ == "__main__":
    self_check()
    def show(label, data):
        print(label, data.hex() if isinstance(data, bytes) else " ".join("%04x" % u for u in data))

    show("text 'Hello, World!' key 'secret':", text_units("Hello, World!", "secret", True))
    show("text 'Грамота' key 'ключ':", text_units("Грамота", "ключ", True))
    show("text 'x' key 'Grüße':", text_units("x", "Grüße", True))
    thirteen = bytes(range(13))
    show("13 bytes 00..0c key 'key':", crypt(thirteen, "key", True))
    key64 = "".join(chr(ord("A") + i % 26) for i in range(64))
    show("16 bytes zero, 64-character key A..Z repeated:", crypt(bytes(16), key64, True))
    show("16 bytes zero, 65-character key:", crypt(bytes(16), key64 + "!", True))
    show("133 bytes i*7 mod 256, key 'wide key':",
         crypt(bytes(i * 7 % 256 for i in range(133)), "wide key", True))
