# status: 2
# stderr: :3: unknown modifier hyper (cmd, shift, option, alt or control)
key hyper+x
