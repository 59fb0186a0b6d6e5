"""Cross-check of "protobuf.c" against Python's protocol buffers.

  crosscheck.py generate DIR MODULES   writes messages Python encoded into DIR
  crosscheck.py check DIR MODULES      reads what the Lua side wrote back and checks it

MODULES is the folder of the Python modules protoc made from the schema.

The Lua side (ProtobufPythonCrossCheckTest.cpp) decodes Python's messages,
encodes them again, builds messages of its own and reports decoded values.
Exits 1 with the differences when anything disagrees.
"""
import os
import struct
import sys

sys.path.insert(0, sys.argv[3] if len(sys.argv) > 3 else ".")
import everything_pb2 as pb  # noqa: E402
import imported_pb2  # noqa: E402

FAILURES = []


def expect(what, actual, expected):
    if actual != expected:
        FAILURES.append(f"{what}: expected {expected!r}, got {actual!r}")


def full_message():
    m = pb.Everything()
    m.f_double = -1.5e300
    m.f_float = 0.25
    m.f_int64 = -(2 ** 53)
    m.f_uint64 = 2 ** 53
    m.f_int32 = -1
    m.f_fixed64 = 2 ** 64 - 1
    m.f_fixed32 = 2 ** 32 - 1
    m.f_bool = True
    m.f_string = "h\u00e9llo\u0000x"
    m.f_message.id = 7
    m.f_message.label = "in"
    m.f_message.children.add().id = 8
    m.f_bytes = b"\x00\xff\x10"
    m.f_uint32 = 2 ** 32 - 1
    m.f_enum = pb.BLUE
    m.f_sfixed32 = -(2 ** 31)
    m.f_sfixed64 = -(2 ** 63)
    m.f_sint32 = -(2 ** 31)
    m.f_sint64 = -(2 ** 53)
    m.stamp.seconds = 1700000000
    m.stamp.zone = "UTC"
    m.r_int32.extend([1, -1, 2 ** 31 - 1])
    m.r_string.extend(["a", "", "c"])
    m.r_message.add().id = 1
    m.r_message.add().label = "x"
    m.r_enum.extend([pb.RED, pb.NEGATIVE, pb.GREEN])
    m.r_uint64.extend([0, 2 ** 52])
    m.p_double.extend([0.5, -2.0, 1e-300])
    m.p_float.extend([1.5, -0.25, 3.0])
    m.p_fixed32.extend([0, 1, 2 ** 32 - 1])
    m.p_sfixed32.extend([-1, 5])
    m.p_sint64.extend([-1, 2 ** 40, -(2 ** 40)])
    m.p_int32.extend([-5, 5])
    m.p_fixed64.extend([1, 2 ** 64 - 1])
    m.p_bool.extend([True, False, True])
    m.counts["x"] = 1
    m.counts["y"] = -2
    m.Extensions[pb.Ext.test] = 42
    return m


def wide_message():
    return pb.Wide(keep=5, extra="dropped", more=[1, 2])


def write(directory, name, data):
    with open(os.path.join(directory, name), "wb") as f:
        f.write(data)


def read(directory, name):
    with open(os.path.join(directory, name), "rb") as f:
        return f.read()


def generate(directory):
    write(directory, "full.bin", full_message().SerializeToString())
    write(directory, "wide.bin", wide_message().SerializeToString())


def parse(directory, name, cls):
    m = cls()
    m.ParseFromString(read(directory, name))
    return m


def check_values_seen_by_lua(directory, original):
    """values.txt: one "field=text" per line, in the forms scripts see."""
    seen = {}
    for line in read(directory, "values.txt").decode("latin-1").splitlines():
        key, _, value = line.partition("=")
        seen[key] = value
    expect("f_double", float(seen["f_double"]), original.f_double)
    expect("f_float", float(seen["f_float"]), original.f_float)
    expect("f_int64", int(float(seen["f_int64"])), original.f_int64)
    expect("f_uint64", int(float(seen["f_uint64"])), original.f_uint64)
    expect("f_int32", int(seen["f_int32"]), original.f_int32)
    expect("f_fixed64 (8 bytes)", bytes.fromhex(seen["f_fixed64"]), struct.pack("<Q", original.f_fixed64))
    expect("f_fixed32 (light userdata)", int(seen["f_fixed32"], 16), original.f_fixed32)
    expect("f_bool", seen["f_bool"], "true")
    expect("f_string", bytes.fromhex(seen["f_string"]), original.f_string.encode("utf-8"))
    expect("f_bytes", bytes.fromhex(seen["f_bytes"]), original.f_bytes)
    expect("f_uint32", int(float(seen["f_uint32"])), original.f_uint32)
    expect("f_enum", seen["f_enum"], pb.Color.Name(original.f_enum))
    expect("f_sfixed64", bytes.fromhex(seen["f_sfixed64"]), struct.pack("<q", original.f_sfixed64))
    expect("f_sint32", int(seen["f_sint32"]), original.f_sint32)
    expect("f_sint64", int(float(seen["f_sint64"])), original.f_sint64)
    expect("f_message.children[1].id", int(seen["f_message.children.1.id"]), original.f_message.children[0].id)
    expect("stamp.zone", seen["stamp.zone"], original.stamp.zone)
    expect("r_enum", seen["r_enum"], ",".join(pb.Color.Name(v) for v in original.r_enum))
    expect("p_float", [float(v) for v in seen["p_float"].split(",")], list(original.p_float))
    expect("p_sint64", [int(float(v)) for v in seen["p_sint64"].split(",")], list(original.p_sint64))
    expect("counts", seen["counts"], ",".join(f"{k}:{original.counts[k]}" for k in sorted(original.counts)))
    expect("extension", int(seen["crosscheck.Ext.test"]), original.Extensions[pb.Ext.test])
    expect("pattern unpack", seen["pattern"],
           f"{original.f_sint64}|{original.f_int32}|{original.f_message.id}|{len(original.r_enum)}|"
           f"{original.stamp.seconds}")


def check_defaults(directory):
    seen = dict(line.split("=", 1) for line in read(directory, "defaults.txt").decode().splitlines())
    d = pb.Defaults()
    expect("d_int32", int(seen["d_int32"]), d.d_int32)
    expect("d_string", seen["d_string"], d.d_string)
    expect("d_enum", seen["d_enum"], pb.Color.Name(d.d_enum))
    expect("d_enum_first", seen["d_enum_first"], pb.Color.Name(d.d_enum_first))
    expect("d_double", float(seen["d_double"]), d.d_double)
    expect("d_bool", seen["d_bool"], "true" if d.d_bool else "false")
    expect("d_uint64", int(float(seen["d_uint64"])), d.d_uint64)
    expect("d_sint64", int(float(seen["d_sint64"])), d.d_sint64)
    expect("d_float", float(seen["d_float"]), d.d_float)
    expect("d_fixed64", bytes.fromhex(seen["d_fixed64"]), struct.pack("<Q", d.d_fixed64))
    expect("d_message.id", int(seen["d_message.id"]), d.d_message.id)
    # The coder does not use bytes defaults: an absent bytes field reads "".
    expect("d_bytes", seen["d_bytes"], "")


def check(directory):
    original = full_message()
    expect("full message encoded again by Lua", parse(directory, "full_again.bin", pb.Everything), original)

    narrow_again = parse(directory, "wide_as_narrow.bin", pb.Wide)
    expect("unknown fields dropped", narrow_again, pb.Wide(keep=5))

    built = parse(directory, "lua_built.bin", pb.Everything)
    expected = pb.Everything(
        f_int32=-1, f_string="built", f_enum=pb.GREEN, f_uint64=2 ** 53, f_sint64=-3, f_int64=-2,
        f_fixed64=1, f_double=0.125, f_float=-0.5, f_bytes=b"\x01\x00",
        r_message=[pb.Inner(id=1), pb.Inner(id=2, children=[pb.Inner(label="deep")])],
        r_enum=[pb.NEGATIVE, pb.RED], p_float=[1.5, 2.5], p_double=[-1.0], p_sint64=[-1, 1],
        p_bool=[True, False], stamp=imported_pb2.Stamp(seconds=-1))
    expected.f_message.SetInParent()  # an empty sub-table is still written
    expected.counts["k"] = 3
    expected.Extensions[pb.Ext.test] = 7
    expect("message built by Lua", built, expected)
    expect("false bool left out", built.HasField("f_bool"), False)

    packed = parse(directory, "pattern_built.bin", pb.Everything)
    expect("pattern pack", packed, pb.Everything(
        f_sint64=-9, f_int32=-1, p_float=[1.5, -2.0], r_int32=[1, 2], f_message=pb.Inner(id=3), f_string="p",
        p_fixed32=[2 ** 32 - 1]))

    check_values_seen_by_lua(directory, original)
    check_defaults(directory)


def main():
    mode, directory = sys.argv[1], sys.argv[2]
    if mode == "generate":
        generate(directory)
    else:
        check(directory)
    if FAILURES:
        print("\n".join(FAILURES))
        return 1
    print(f"{mode}: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
